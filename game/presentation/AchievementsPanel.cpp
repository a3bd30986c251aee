/*
 * Turns the stored achievement progress into label text. Lines builds one text per track and Title
 * the total; both are static and work from the preference store alone. show() copies their results
 * into the labels and sets the time of the next refresh, which Update waits for, while OnEnable
 * calls it at once so the panel opens with current figures.
 */
#include "game/presentation/AchievementsPanel.h"

#include <fmt/format.h>

#include "engine/core/World.h"
#include "game/economy/Achievements.h"
#include "game/economy/MoneyFormat.h"

namespace {

std::string amount(double v, bool money) {
    std::string out;
    FormatMoney(static_cast<float>(v), money ? MoneyVariant::Rate : MoneyVariant::Reward, out);
    return out;
}

}  // namespace

std::vector<AchievementsPanel::Line> AchievementsPanel::Lines(const eng::PreferenceStore& prefs) {
    std::vector<Line> out;
    Achievements::Reader reader;  // one for every track
    for (const Achievements::Track& track : Achievements::Tracks()) {
        const int tiers = track.tiers();
        const int earned = reader.Earned(prefs, track);
        Line line;
        line.lit = earned > 0;
        line.text = fmt::format("{}  ", track.name);
        for (int i = 0; i < tiers; ++i) line.text += i < earned ? "\u2605" : "\u2606";
        if (earned < tiers) {
            // The earned count doubles as the index of the next target: with 2 of 4 tiers earned,
            // two stars are filled and targets[2], the third tier, is shown as next.
            const double next = track.targets[static_cast<std::size_t>(earned)];
            line.text += fmt::format("  next {} ({})", amount(next, track.money),
                                     amount(reader.Progress(prefs, track), track.money));
        } else {
            line.text += "  all earned";
        }
        out.push_back(std::move(line));
    }
    return out;
}

std::string AchievementsPanel::Title(const eng::PreferenceStore& prefs) {
    int earned = 0;
    Achievements::Reader reader;
    for (const Achievements::Track& track : Achievements::Tracks())
        earned += reader.Earned(prefs, track);
    return fmt::format("Achievements: {} of {}", earned, Achievements::Total());
}

void AchievementsPanel::OnEnable() {
    show();
}

void AchievementsPanel::Update() {
    if (world().time().unscaledTime >= nextShow_) show();
}

void AchievementsPanel::show() {
    // Unscaled time keeps the refresh running while the pause menu holds timeScale at 0.
    nextShow_ = world().time().unscaledTime + 1.0;
    const eng::PreferenceStore& prefs = world().prefs();
    const std::vector<Line> text = Lines(prefs);
    // Stops at the shorter list: spare labels keep their text, and tracks beyond the last label
    // are not shown.
    for (std::size_t i = 0; i < lines.size() && i < text.size(); ++i) {
        eng::Label* l = lines[i].tryGet();
        if (!l) continue;
        l->text = text[i].text;
        l->color = text[i].lit ? litColor : dimColor;
    }
    if (eng::Label* t = title.tryGet()) t->text = Title(prefs);
}
