#pragma once

namespace engine {
class Object;
}
class PrivacyPage;

// Builds the privacy page under `root`, hidden: a dimmed layer with the main dialog (the current
// consent answer, "Change my consent answer", "Delete my data", "Close") and the confirmation
// dialog of the deletion ("Delete", "Cancel").
PrivacyPage& buildPrivacyPage(engine::Object& root);

// The menu's ways in: the privacy page, a small "Privacy" button above the right end of the
// bottom bar and one on the options page, each opening it.
void addPrivacyEntry(engine::Object& menuRoot);

// A "Privacy" button beside the title of the options page under `root` (when it has one) that
// opens `page`.
void addPrivacyToOptions(engine::Object& root, PrivacyPage& page);

// The game screen's way in: its own privacy page, opened from its options page (on the pause page).
void addGamePrivacy(engine::Object& gameRoot);
