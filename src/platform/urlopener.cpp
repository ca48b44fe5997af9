#include "platform/urlopener.h"

#include <QDesktopServices>

namespace {
UrlOpener &currentUrlOpener()
{
    static UrlOpener opener;
    return opener;
}
} // namespace

void urlopener::setUrlOpener(UrlOpener opener) { currentUrlOpener() = std::move(opener); }

void urlopener::openExternalUrl(const QUrl &url)
{
    if (!url.isValid())
        return;
    try {
        const UrlOpener &opener = currentUrlOpener();
        if (opener)
            (void)opener(url);
        else
            (void)QDesktopServices::openUrl(url);
    } catch (...) {
        // Nothing to tell: the page stays as it was and the tap may be repeated.
    }
}
