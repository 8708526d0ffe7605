/*
 * Gathers the texts of one question and hands them to the platform's plugin in a single call, so a
 * link has to be set before init() runs.
 */
#include "services/native_dialog.h"

#include <utility>

#include "platform/native_dialog.h"

// Delegates to the full constructor with the stock captions.
NativeDialog::NativeDialog(std::string title, std::string message)
    : NativeDialog(std::move(title), std::move(message), "Yes", "No") {}

NativeDialog::NativeDialog(std::string title, std::string message, std::string yesButtonText,
                           std::string noButtonText)
    : title(std::move(title)),
      message(std::move(message)),
      yesButton(std::move(yesButtonText)),
      noButton(std::move(noButtonText)) {}

void NativeDialog::SetUrlString(std::string url) { urlString = std::move(url); }

void NativeDialog::init() {
  engine::NativeDialogPlugin::Show({title, message, yesButton, noButton, urlString});
}
