#pragma once
// Catches what the program hands to the desktop to open (help pages,
// hyperlinks) while an object of this class lives, instead of starting a
// browser: QDesktopServices passes every address of these schemes here.

#include <QList>
#include <QObject>
#include <QUrl>

class COpenedUrls : public QObject {
    Q_OBJECT

  public:
    COpenedUrls();
    ~COpenedUrls() override;

    const QList<QUrl>& Urls() const { return m_urls; }
    // The file name and anchor of the last address ("rename.html#rename").
    QString LastPage() const;

  public slots:
    void Open(const QUrl& url) { m_urls.push_back(url); }

  private:
    QList<QUrl> m_urls;
};
