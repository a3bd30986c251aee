#include "game/economy/LineSign.h"

#include "game/economy/MoneyFormat.h"

void LineSign::Start() {
    std::string price;
    // The unlock badge's own form (" $37M"), which opens with its space.
    FormatMoney(unlockButton->Price, MoneyVariant::UnlockPrice, price);
    text->text = "Line " + std::to_string(number) + ":" + price;
    Update();
}

void LineSign::Update() {
    const bool shown = !line->activeSelf() && !unlockButton->gameObject().activeSelf();
    if (shown == shown_) return;
    shown_ = shown;
    text->gameObject().SetActive(shown);
}
