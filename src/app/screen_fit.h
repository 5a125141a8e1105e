#pragma once

class QWidget;

namespace quillwave::app {

// Sizes and places a new top-level window before it is shown: at its present size where the
// available area of its owner's screen (without panels and docks) allows, smaller where it
// does not (never below its minimum), centred on the owner and moved so that its frame lies
// within that area.
void fitWithinScreen(QWidget& window, const QWidget& owner);

} // namespace quillwave::app
