// The command line and the loops: filled in with the runtime.
namespace app {}
