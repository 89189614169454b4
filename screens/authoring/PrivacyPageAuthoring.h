#pragma once

namespace engine {
class Object;
}
class PrivacyPage;

// Builds the privacy page under `root`, hidden: a dimmed layer with the main dialog (the current
// consent answer, "Change my consent answer", "Delete my data", "Close") and the confirmation
// dialog of the deletion ("Delete", "Cancel").
PrivacyPage& buildPrivacyPage(engine::Object& root);

// The menu's way in: the privacy page and a small "Privacy" button above the right end of the
// bottom bar that opens it.
void addPrivacyEntry(engine::Object& menuRoot);
