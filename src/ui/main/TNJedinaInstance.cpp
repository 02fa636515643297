#include "ui/main/TNJedinaInstance.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include "platform/TNRegistry.h"
#include "platform/TNUserFolders.h"
#include "ui/main/TNMessageBox.h"

namespace {
const QByteArray kRequest = QByteArray::number(TNJedinaInstance::kZobrazSe) + '\n';
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
}  // namespace

QString TNJedinaInstance::NazevSoketu(int32_t handle) {
  return QString::fromStdString(TNUserFolders::RuntimeFolder()) +
         QStringLiteral("kurk3-%1.sock").arg(handle);
}

TNJedinaInstance::TNJedinaInstance(std::function<void()> onZobrazSe, QObject* parent)
    : QObject(parent), onZobrazSe_(std::move(onZobrazSe)) {}

TNJedinaInstance::~TNJedinaInstance() {
  if (server_) server_->close();
}

bool TNJedinaInstance::Naslouchej(int32_t handle) {
  const QString name = NazevSoketu(handle);
  // We hold the instance lock, so a socket file left there belongs to a dead instance.
  QLocalServer::removeServer(name);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name)) return false;
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      connect(s, &QLocalSocket::readyRead, this, [this, s] {
        if (!s->canReadLine()) return;
        const QByteArray line = s->readLine(64);
        if (line == kRequest) {
          if (onZobrazSe_) onZobrazSe_();
          s->write(kAnswer);
          s->flush();
        }
        s->disconnectFromServer();
      });
    }
  });
  return true;
}

TNJedinaInstance::Vysledek TNJedinaInstance::DruheSpusteni(const TNRegistry& registry) {
  // The first instance may be between storing its handle and listening: try for a moment.
  QDeadlineTimer deadline(3000);
  while (true) {
    const int32_t handle = registry.ReadInt("MainHWND");
    if (handle != 0) {
      QLocalSocket s;
      s.connectToServer(NazevSoketu(handle));
      if (s.waitForConnected(1000)) {
        s.write(kRequest);
        s.waitForBytesWritten(1000);
        // Wait until the window has handled it, as a sent window message would.
        while (!s.canReadLine() && s.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())))) {
        }
        return Vysledek::Zobrazeno;
      }
    }
    if (handle == 0 || deadline.hasExpired()) break;
    QThread::msleep(50);
  }
  TNMessageBox::Box(
      "Program Quenlor SMS Kurýrek 3 již běží.\nOtevřete jej kliknutím na tlačítko na Hlavním "
      "panelu nebo na ikonu vedle hodin na Hlavním panelu.",
      "Aplikace již běží");
  return Vysledek::UzBezi;
}
