/*
 * Builds the First Time Run dialog: a fixed-size, non-modal window with two welcome labels, the
 * shared SettingsForm placed by absolute Design coordinates, and OK and Configure Later buttons.
 * The form has to exist before the tab chain is set, because the chain is built from the form's
 * fields. OK stores the form and hides the window, Configure Later only hides it, and unmodified
 * Return, Enter and Escape are swallowed.
 */
#include "settings/FirstTimeRun.h"

#include "settings/SettingsWidgets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace wc {

using namespace SettingsWidgets;

// CustomizeWindowHint limits the frame to the hints listed: a title, a close box and a minimise
// button.
firsttimerun::firsttimerun(const SettingsParts& parts)
    : QDialog(parts.parentWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                        | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("firsttimerun"));
    setModal(false);
    setWindowTitle(QStringLiteral("First Time Run"));
    // A fixed size with no grip, because every child is placed at absolute coordinates.
    setFixedSize(684, 495);
    setSizeGripEnabled(false);

    // The bold line is wider than the window: it is sized for its two wrapped lines, which
    // end just above the explanation.
    QLabel* welcome = label("StaticText1", this, this, 26, 15, 650, 30,
                            QStringLiteral("Welcome to Workcard - the simplest and fastest way to enter and keep "
                                           "track of incoming job orders!\n\n"),
                            Qt::AlignLeft);
    welcome->setWordWrap(true);
    welcome->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Starts from the label's own font so only the weight and size change.
    QFont bold = welcome->font();
    bold.setBold(true);
    bold.setPixelSize(12);
    welcome->setFont(bold);
    QLabel* explanation = label(
        "StaticText2", this, this, 26, 47, 638, 109,
        QStringLiteral("Workcard also has the ability to email workcards to whomever you like with just a few clicks -- "
                       "without having to switch to your mail program! If you'd like to use this feature, please "
                       "enter your SMTP information below. This is most commonly found in the email account setup "
                       "information in your email program. (You can also configure this later.)\n\nFor more "
                       "information, please consult the Workcard manual."),
        Qt::AlignLeft);
    explanation->setWordWrap(true);
    explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    SettingsForm::Design d;
    d.firstLabel = 3;
    d.account = QRect(26, 168, 624, 152);
    d.serverLabel = QPoint(82, 218);
    d.server = QRect(165, 217, 171, 22);
    d.userLabel = QPoint(348, 218);
    d.user = QRect(431, 217, 101, 22);
    d.passwordLabel = QPoint(348, 252);
    d.password = QRect(431, 251, 101, 22);
    d.authenticate = QPoint(165, 252);
    d.senderLabel = QPoint(82, 286);
    d.senderCaption = QStringLiteral("Your Email:");
    d.senderName = "youremail";
    d.sender = QRect(165, 285, 171, 22);
    // A top of -47 places this rectangle above the visible area of the dialog.
    d.work = QRect(656, -47, 315, 22);
    d.general = QPoint(26, 332);
    d.interval = QStringLiteral("15");
    // Kept in an optional so the form is made here, with this dialog as its parent, after the
    // labels exist.
    m_form.emplace(this, parts, d);

    // No default button: Return does not press OK.
    QPushButton* ok = button("PushButton1", this, 570, 447, 80, 20, QStringLiteral("OK"));
    QPushButton* later = button("PushButton2", this, 422, 447, 136, 20, QStringLiteral("Configure Later"));

    // Tab goes through the account fields, then OK and Configure Later, then the general fields.
    setTabChain(m_form->accountFields() + QList<QWidget*>{ok, later} + m_form->generalFields());

    connect(ok, &QPushButton::clicked, this, &firsttimerun::PushButton1_Action);
    connect(later, &QPushButton::clicked, this, &firsttimerun::PushButton2_Action);
}

// Only presses without modifiers are swallowed; QDialog would otherwise reject on Escape and act
// on Return, so these still reach QDialog with a modifier held.
void firsttimerun::keyPressEvent(QKeyEvent* e)
{
    // Neither Return nor Escape stands for a button here.
    if (e->modifiers() == Qt::NoModifier
        && (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void firsttimerun::PushButton1_Action()
{
    // The form keeps what was typed, so the hidden instance shows the same values when it is shown
    // again.
    m_form->store();
    hide();
}

// Hides without storing; the typed values stay in the form for the next showing of this instance.
void firsttimerun::PushButton2_Action() { hide(); }

} // namespace wc
