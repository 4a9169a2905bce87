/*
 * Builds the fixed-size, non-modal Preferences dialog: two hand-placed buttons, then a
 * SettingsForm laid out from a Design of positions and captions, with a tab order running from OK
 * and Cancel through the form's account and general fields. Each activation refills the form from
 * the line in force; OK stores the form and hides the window, and Cancel only hides it.
 */
#include "settings/PrefWindow.h"

#include "settings/SettingsWidgets.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace wc {

using namespace SettingsWidgets;

prefwindow::prefwindow(const SettingsParts& parts)
    : QDialog(parts.parentWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                        | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("prefwindow"));
    setModal(false);
    setWindowTitle(QStringLiteral("Preferences"));
    setFixedSize(664, 377);
    setSizeGripEnabled(false);

    QPushButton* ok = button("PushButton1", this, 564, 335, 80, 20, QStringLiteral("OK"));
    ok->setDefault(true);
    QPushButton* cancel = button("PushButton2", this, 467, 337, 80, 20, QStringLiteral("Cancel"));

    SettingsForm::Design d;
    d.firstLabel = 1;
    d.account = QRect(26, 26, 618, 190);
    d.serverLabel = QPoint(53, 76);
    d.server = QRect(136, 75, 241, 22);
    d.userLabel = QPoint(395, 76);
    d.user = QRect(478, 75, 141, 22);
    d.passwordLabel = QPoint(389, 110);
    d.password = QRect(478, 109, 141, 22);
    d.authenticate = QPoint(136, 110);
    d.senderLabel = QPoint(53, 162);
    d.senderCaption = QStringLiteral("Your email:");
    d.senderName = "fromAddressFld";
    d.sender = QRect(136, 162, 483, 22);
    // A y of -34 puts the work field above the window's top edge, so it is never seen while it
    // carries the line composed at OK.
    d.work = QRect(0, -34, 307, 22);
    d.general = QPoint(26, 234);
    d.interval = QStringLiteral("30");
    m_form.emplace(this, parts, d);

    setTabChain(QList<QWidget*>{ok, cancel} + m_form->accountFields() + m_form->generalFields());

    connect(ok, &QPushButton::clicked, this, &prefwindow::PushButton1_Action);
    connect(cancel, &QPushButton::clicked, this, &prefwindow::PushButton2_Action);
}

bool prefwindow::event(QEvent* e)
{
    // Every activation, the first show included, refills the fields before the base class handles
    // the event.
    if (e->type() == QEvent::WindowActivate)
        Event_Activate();
    return QDialog::event(e);
}

void prefwindow::keyPressEvent(QKeyEvent* e)
{
    // No key stands for Cancel: Escape does nothing here.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void prefwindow::Event_Activate() { m_form->showInForce(); }

void prefwindow::PushButton1_Action()
{
    // Stores first, while the fields still hold what the user confirmed, and only then hides the
    // window.
    m_form->store();
    hide();
}

void prefwindow::PushButton2_Action() { hide(); }

} // namespace wc
