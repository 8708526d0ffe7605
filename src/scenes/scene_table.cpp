// The build list of scenes: filled in as the scenes are built.
namespace scenes {}
