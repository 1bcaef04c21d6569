#pragma once

#include <QString>

// The caption of a link label: a plain text with an optional "&" accelerator, shown as one link.

// The plain caption of a label's text: the text inside the link when the text is already one whole link
// ("<a href=...>caption</a>", as designed), else the text itself (a caption from a language file).
QString LinkCaptionText(const QString& labelText);
// The rich text that shows the plain caption as one link: HTML characters escaped, the accelerator's letter
// underlined, "&&" shown as "&".
QString LinkCaptionMarkup(const QString& caption);
