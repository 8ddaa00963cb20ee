#pragma once
// The way a file given to a second start of the program reaches the one
// already running: the first start listens on a local socket of the user's
// own, a later start with a file hands the file's path over and ends, and
// the running program loads it as it loads a dropped file (asking first
// when unsaved new names would go). A start without a file runs on its own.

#include <QObject>
#include <QString>

class QLocalServer;

namespace lorvane {

class InstanceChannel : public QObject {
    Q_OBJECT
  public:
    // The channel's name for this user: a socket of the display's own in
    // the user's runtime folder where there is one, a name of the user's
    // session elsewhere.
    static QString userChannelName();

    // Hands the file's path (made absolute here) to the program listening
    // on the channel; false when none listens, and this start goes on.
    static bool handOver(const QString& name, const QString& file);

    explicit InstanceChannel(QObject* parent = nullptr);
    // Listens on the channel, in place of one left behind by a program that
    // ended without closing it; false when another program listens already.
    bool listen(const QString& name);

  signals:
    // A second start handed this file over.
    void fileGiven(const QString& path);

  private:
    QLocalServer* m_server;
};

}  // namespace lorvane
