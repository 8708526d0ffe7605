/*
 * Rewrites the total labels from the record every frame, so a pay-out appears without any signal,
 * and hides the pop-up on request.
 */
#include "rewards/free_cash_script.h"

#include <string>

#include "progress/data_centre.h"
#include "progress/totals_text.h"

FreeCashScript::FreeCashScript() {
  Expose("CloseFreeCashPopup", &FreeCashScript::CloseFreeCashPopup);
}

void FreeCashScript::Update() {
  totals::WriteAll(TotalCoinsText.Get(), TotalScoreText.Get(), TotalStarText.Get());
}

void FreeCashScript::CloseFreeCashPopup() {
  if (FreeCashPopup) FreeCashPopup->SetActive(false);
}
