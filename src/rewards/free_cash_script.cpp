#include "rewards/free_cash_script.h"

#include <string>

#include "progress/data_centre.h"

FreeCashScript::FreeCashScript() {
  Expose("CloseFreeCashPopup", &FreeCashScript::CloseFreeCashPopup);
}

void FreeCashScript::Update() {
  if (TotalCoinsText) TotalCoinsText->text = std::to_string(DataCentre::Coins);
  if (TotalScoreText) TotalScoreText->text = std::to_string(DataCentre::Score);
  if (TotalStarText) TotalStarText->text = std::to_string(DataCentre::TotalStars);
}

void FreeCashScript::CloseFreeCashPopup() {
  if (FreeCashPopup) FreeCashPopup->SetActive(false);
}
