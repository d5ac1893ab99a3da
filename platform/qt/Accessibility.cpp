// The program's language for assistive technology, and AT-SPI's name- and description-change
// events as Qt 6.5 and later send them, for the Qt releases before.
//
// Qt before 6.5 sends, with object:property-change:accessible-name and -description, a
// reference to the object itself where the event's data should hold the new text. Orca reads
// that data as the text to speak when the event comes from the focused control, and fails on
// it: a button whose caption changes under the user's finger ("Start" becoming "Stop") says
// nothing. So with those releases the side sends the two events itself, over Qt's own
// connection to the accessibility bus (a reader matches an event to its object by sender and
// path), with the text where AT-SPI wants it; every other event goes to Qt's bridge as before.
#include "Accessibility.h"

#include <QAccessible>
#include <QLocale>

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#endif

namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)

// An AT-SPI object reference: the bus name of the program that holds the object, and its path.
struct ObjectReference {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument &operator<<(QDBusArgument &argument, const ObjectReference &reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ObjectReference &reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(ObjectReference)

namespace {

// The paths under which Qt's bridge publishes the program's objects.
const QString ObjectPathPrefix = QStringLiteral("/org/a11y/atspi/accessible/");

void sendTextChange(QAccessibleEvent *event)
{
    // The connection that Qt's bridge opened, by the name it gave it.
    QDBusConnection bus(QStringLiteral("a11y"));
    QAccessibleInterface *object = event->accessibleInterface();
    if (!bus.isConnected() || !object || !object->isValid())
        return;
    const bool name = event->type() == QAccessible::NameChanged;
    QDBusMessage signal
        = QDBusMessage::createSignal(ObjectPathPrefix + QString::number(QAccessible::uniqueId(object)),
                                     QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    signal << QString::fromLatin1(name ? "accessible-name" : "accessible-description") << 0 << 0
           << QVariant::fromValue(QDBusVariant(object->text(name ? QAccessible::Name : QAccessible::Description)))
           << QVariant::fromValue(ObjectReference{bus.baseService(), QDBusObjectPath(ObjectPathPrefix + "root")});
    bus.send(signal);
}

void updateAccessibility(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::NameChanged || event->type() == QAccessible::DescriptionChanged) {
        sendTextChange(event);
        return;
    }
    // Qt's own way: with no handler installed, Qt hands the event to its bridge.
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

#endif

} // namespace

void setUpAccessibility()
{
    // Every text of the program is German. Qt's bridge gives the default locale as the
    // program's own (AT-SPI's GetLocale), and widgets created from now on take it too.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    qDBusRegisterMetaType<ObjectReference>();
    QAccessible::installUpdateHandler(updateAccessibility);
#endif
}
