#pragma once
// A throw-away description of a native yes/no question: made, shown by init(), not kept.
// The answer reaches every listener of the plugin's completion event.

#include <string>

class NativeDialog {
 public:
  NativeDialog(std::string title, std::string message);
  NativeDialog(std::string title, std::string message, std::string yesButtonText,
               std::string noButtonText);

  /// Opened when the player answers yes; empty by default.
  std::string urlString;

  void SetUrlString(std::string url);
  /// Shows the dialog through the platform's plugin.
  void init();

 private:
  std::string title;
  std::string message;
  std::string yesButton;
  std::string noButton;
};
