/*
 * Writes the franchise offer into the labels and passes the confirm button's click to Franchise.
 * All figures come from the Franchise object each time show runs; the panel keeps only its refresh
 * time and whether it is listening.
 */
#include "game/presentation/FranchisePanel.h"

#include <fmt/format.h>
#include <cmath>

#include "engine/core/World.h"
#include "game/economy/MoneyFormat.h"

std::vector<std::string> FranchisePanel::Lines(const Franchise& f) {
    const int offered = f.StarsOffered();
    // Rounds to the nearest whole percent: a share of 0.126 reads 13, where a plain cast would
    // give 12.
    auto percent = [](float share) { return static_cast<int>(std::lround(100.0f * share)); };
    std::string produced;
    FormatMoney(static_cast<float>(f.produced()), MoneyVariant::Counter, produced);
    std::vector<std::string> out{
        fmt::format("Stars held: {} (+{}% production)", f.stars(),
                    percent(f.BonusShare(f.stars()))),
        fmt::format("Produced since the last franchise: {}", produced),
    };
    if (!f.AllLinesRun()) {
        out.push_back("Build all four lines to open a franchise.");
        // The empty string holds the fourth place, so both branches yield six lines, the closing
        // two stay on the same labels, and an older bonus text is cleared.
        out.push_back("");
    } else {
        out.push_back(
            fmt::format("A franchise now gives {} star{}", offered, offered == 1 ? "" : "s"));
        // The bonus is worked out for the held and offered stars together, so it is the new total
        // and not the gain.
        out.push_back(
            fmt::format("Production then pays +{}%", percent(f.BonusShare(f.stars() + offered))));
    }
    out.push_back("The factory starts anew; stars, statistics");
    out.push_back("and settings are kept.");
    return out;
}

void FranchisePanel::Start() {
    // listening_ keeps the click handler from being added twice, which would run Confirm twice a
    // click.
    if (confirmButton && !listening_) {
        confirmButton->AddListener(eng::Callback::member<&FranchisePanel::Confirm>(this));
        listening_ = true;
    }
    show();
}

void FranchisePanel::OnEnable() {
    show();
}

void FranchisePanel::Update() {
    if (world().time().unscaledTime >= nextShow_) show();
}

void FranchisePanel::Confirm() {
    if (Franchise* f = franchise.tryGet()) f->Open();
}

void FranchisePanel::show() {
    nextShow_ = world().time().unscaledTime + 1.0;
    const Franchise* f = franchise.tryGet();
    if (!f) return;
    const std::vector<std::string> text = Lines(*f);
    for (std::size_t i = 0; i < lines.size() && i < text.size(); ++i)
        if (eng::Label* l = lines[i].tryGet()) l->text = text[i];
    if (eng::Button* b = confirmButton.tryGet()) b->interactable = f->Offered();
}
