#pragma once
#include "platform/language.h"

namespace quillwave::app {

// Makes the window speak `language`: its own texts (written in Japanese, English from
// quillwave_en.qm) and Qt's (the file dialog, the message boxes' buttons: Qt's Japanese from
// qtbase_ja.qm). Replaces what an earlier call installed; needs the application object. Returns
// the language now spoken: Japanese when the English texts cannot be found.
Language useWindowLanguage(Language language);

// The language the window speaks now (Japanese before useWindowLanguage): the messages that
// come from below the window (a conversion's) are shown in it.
Language windowLanguage();

} // namespace quillwave::app
