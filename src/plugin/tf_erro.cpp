/*
 * Builds and runs the module's error window. The constructor places fixed-size widgets at absolute
 * positions over a full-size background picture. Translate is the entry point: it routes
 * accounting errors elsewhere, and for any other error keeps the raw text and picks the wording to
 * show. It then centres the window and runs it modally. The memo's menu copies both texts, and its
 * Fechar action and the OK button both end the modal run.
 */
#include "plugin/tf_erro.h"

#include "plugin/errorartwork.h"

#include "db/databasealias.h"
#include "db/dialect/sqliteerror.h"
#include "db/query.h"
#include "db/updatesql.h" // query.h needs it complete
#include "framework/core/formtranslation.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace korva::plugin {

TF_Erro *F_Erro = nullptr;

namespace {
const QColor kNavy(0x00, 0x00, 0x80);
// The window cannot be resized, and the background label is sized to exactly this area.
constexpr QSize kClientSize(479, 208);
} // namespace

TF_Erro::TF_Erro(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(kClientSize);
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPointSize(8);
    setFont(formFont);
    setAutoFillBackground(true);
    QPalette formPalette = palette();
    formPalette.setColor(QPalette::Window, Qt::white);
    setPalette(formPalette);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Image1 is created first; later siblings are drawn above it, so the button, icon and memo sit
    // on top of the background.
    Image1->setGeometry(QRect(QPoint(0, 0), kClientSize));
    Image1->setPixmap(ErrorArtwork::background(kClientSize));

    SpeedButton1 = new QPushButton(QStringLiteral("&OK"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setFlat(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setFocusPolicy(Qt::NoFocus); // a speed button never takes focus
    QFont buttonFont = SpeedButton1->font();
    buttonFont.setBold(true);
    SpeedButton1->setFont(buttonFont);
    SpeedButton1->setStyleSheet(QStringLiteral(
            "QPushButton { color: #000080; border: 1px solid #B8C2D3; border-radius: 4px;"
            " background: white; }"
            "QPushButton:hover { background: #E8EEF8; }"
            "QPushButton:pressed { background: #D5DFEF; }"));
    connect(SpeedButton1, &QPushButton::clicked, this, &TF_Erro::SpeedButton1Click);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(ErrorArtwork::icon(QSize(53, 57)));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QString());
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Text, kNavy);
    memoPalette.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoPalette);
    // This replaces the memo's built-in context menu with PopupMenu1.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    connect(Copiarinformaestcnicas1,
            &QAction::triggered,
            this,
            &TF_Erro::Copiarinformaestcnicas1Click);
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // Return and Enter both close the window.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Window-wide shortcuts only fire for actions added to a widget in this window, which is what
    // the addAction calls below do.
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    connect(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    // Menu shortcuts work anywhere on the form, as they did on the original.
    addAction(Copiarinformaestcnicas1);
    addAction(Fechar1);
    connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The click position is mapped from memo coordinates to the screen so the menu opens under
        // the pointer.
        PopupMenu1->popup(Memo1->mapToGlobal(pos));
    });

    // Keyboard focus starts in the memo, since the OK button never takes focus.
    Memo1->setFocus();
}

void TF_Erro::setPostingInconsistencyFlow(PostingInconsistencyFlow flow)
{
    m_postingFlow = std::move(flow);
}

void TF_Erro::Translate(QObject *, const std::exception &E)
{
    // what() is read as UTF-8.
    const QString message = QString::fromUtf8(E.what());
    // These errors never open this window, and they do not replace the stored technical text.
    if (message.contains(QStringLiteral("CTB_ONLINE"))) {
        if (m_postingFlow)
            m_postingFlow(message);
        return;
    }
    // The raw text is stored before any server round trip, so the copy menu has it even if
    // translation fails.
    sMensagemTecnica = message;
    // The server's translation would wait for the same lock again before
    // the user hears of the first wait.
    Memo1->setPlainText(db::isLockedError(message) ? lockedText() : translatedText(message));
    // The window is centred on the primary screen's available area; with no screen, it stays where
    // it was.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Memo1->setFocus();
    // This blocks until SpeedButton1 or Fechar1 calls done(Accepted).
    exec();
}

// The query opens by alias on the module's connection and binds the whole message to :1. No row
// gives an empty text, and a query failure propagates to the caller of Translate.
QString TF_Erro::translatedText(const QString &message)
{
    db::Query query;
    query.setDatabaseName(db::kDatabaseAlias);
    query.SQL() << QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual");
    query.ParamByName(QStringLiteral("1")).setAsString(message);
    query.Open();
    return query.IsEmpty() ? QString() : query.FieldByName(QStringLiteral("mensagem")).AsString();
}

QString TF_Erro::lockedText()
{
    // The server's own sentence for a locked record, in the session's language.
    return framework::FormTranslation::inActiveLanguage(
            {"Registro em uso por outro usuário. Tente novamente em instantes.",
             "Registro en uso por otro usuario. Intente nuevamente en instantes.",
             "Record in use by another user. Try again in a moment."});
}

void TF_Erro::SpeedButton1Click()
{
    // Ending with Accepted returns control from the exec() in Translate.
    done(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    // For a memo showing "A" and "B" on two lines, the clipboard gets the first header, A, B, an
    // empty line, the second header and the raw text, all joined with CR LF.
    QStringList lines{QStringLiteral("****** Mensagem Exibida ******")};
    // The memo's own lines; an empty memo contributes none.
    const QString shown = Memo1->toPlainText();
    // Splitting an empty text would add one blank line, so it is skipped.
    if (!shown.isEmpty())
        lines += shown.split(QLatin1Char('\n'));
    lines << QString() << QStringLiteral("****** Mensagem Técnica ******") << sMensagemTecnica;
    QGuiApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")));
}

} // namespace korva::plugin
