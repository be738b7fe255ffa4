#pragma once
// The data of a drag out of the output list: the files the outputs become,
// offered as "text/uri-list" and "x-special/gnome-copied-files". The outputs
// are decoded only when a drop target asks for the data after the mouse
// button was released. Targets read the data while the pointer merely
// hovers over them too, and a drag that ends on nothing or with Esc should
// cost no decoding and leave no files behind.

#include <QMimeData>
#include <QStringList>
#include <functional>

class COutputDragData : public QMimeData {
    Q_OBJECT
  public:
    enum class State {
        Waiting,    // nothing decoded yet
        Decoding,   // the decoding runs (a request arriving now gets nothing)
        Decoded,    // the files are written
        Failed,     // the decoding failed: every request gets nothing
        Withdrawn,  // the drag ended without a drop: nothing is decoded any more
    };

    // files: the paths the outputs are decoded to. decode writes them once,
    // true when the last one was written.
    COutputDragData(QStringList files, std::function<bool()> decode);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

    // The drag was cancelled or dropped where nobody took it.
    void Withdraw();
    State DecodeState() const { return m_state; }
    const QStringList& Files() const { return m_files; }

  protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

  private:
    void DecodeOnce() const;

    QStringList m_files;
    std::function<bool()> m_decode;
    // Reading the data is const to Qt; the first read after the drop writes
    // the files.
    mutable State m_state = State::Waiting;
};
