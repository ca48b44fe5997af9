#pragma once
// Opening an address outside the program (the system's browser, its telephone or mail handler),
// behind one seam so that tests record what would have been opened.
#include <QUrl>
#include <functional>

// Answers whether the platform accepted the address.
using UrlOpener = std::function<bool(const QUrl &)>;

namespace urlopener {

// Replaces the opener; an empty function restores the platform's (QDesktopServices).
void setUrlOpener(UrlOpener opener);
// Opens the address; every failure (a refused launch, no handler, an exception) ends silently.
void openExternalUrl(const QUrl &url);

} // namespace urlopener
