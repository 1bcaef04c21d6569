#pragma once

#include <QString>

class QLabel;

// The caption of a link label: a plain text with an optional "&" accelerator, shown as one link.

// The plain caption of a label's text: the text inside the link when the text is already one whole link
// ("<a href=...>caption</a>", as designed), else the text itself (a caption from a language file).
QString LinkCaptionText(const QString& labelText);
// The rich text that shows the plain caption as one link: HTML characters escaped, the accelerator's letter
// underlined, "&&" shown as "&".
QString LinkCaptionMarkup(const QString& caption);

// Makes the label show its caption as one link, now and whenever the caption changes. The caption is held in
// the label's property "Caption", where the language file reads and writes it, so that a saved language file
// holds the caption rather than the markup; each change also sets the key of the label's own shortcuts.
void ShowCaptionAsLink(QLabel* label);
// The plain caption that ShowCaptionAsLink shows on the label, "&" included; empty before it was called.
QString LinkCaptionOf(const QLabel* label);
