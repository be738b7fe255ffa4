/*
 * While it lives, this object is the desktop's handler for file, http, https and mailto addresses;
 * Open records each one, and LastPage reports the last.
 */
#include "ui/support/OpenedUrls.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {

const char* const kSchemes[] = {"file", "http", "https", "mailto"};

}  // namespace

COpenedUrls::COpenedUrls() {
    for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(scheme, this, "Open");
}

COpenedUrls::~COpenedUrls() {
    for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(scheme);
}

QString COpenedUrls::LastPage() const {
    if (m_urls.isEmpty()) return {};
    const QUrl& url = m_urls.back();
    // Only the path's last component is kept, with "#" and the fragment added when the address has
    // one.
    const QString page = QFileInfo(url.path()).fileName();
    return url.hasFragment() ? page + "#" + url.fragment() : page;
}
