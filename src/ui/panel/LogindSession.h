#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace ordalux {

// Tells when the user's login session becomes active again (after a switch of users or a
// return to this seat), from logind's session object on the system bus. Without a system bus
// or a logind session it watches nothing and says so through `isWatching()`.
class LogindSession final : public QObject {
    Q_OBJECT
  public:
    explicit LogindSession(std::function<void()> onBecameActive, QObject* parent = nullptr);

    bool isWatching() const { return watching_; }

  private Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

  private:
    std::function<void()> onBecameActive_;
    bool watching_ = false;
    bool active_ = true;
};

}  // namespace ordalux
