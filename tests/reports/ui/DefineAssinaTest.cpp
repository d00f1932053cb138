/*
 * Tests TFDefineAssina, the window that edits three signature places for each entity. Each place
 * has a tick, a name, a position, a tax number and a role combo. Choosing a role fills the place
 * from the entity's TABEMPRESA row, or restores the stored values for role 0 or when the entity
 * has no row. Confirming stores only the selected entity, then reports success or the database
 * error through Prompt. The fixture inserts entities 5 and 12, routes every prompt to a
 * ScriptedPrompt for its lifetime, and reads stored rows back through a fresh SignatureSet, as a
 * report would. The last test reaches the window through VerificaAssinatura after a yes answer.
 */
#include "reports/ui/DefineAssina.h"

#include "data/StoredDocuments.h"
#include "reports/Signatures.h"
#include "support/LedgerFixture.h"
#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

using test::ScriptedPrompt;
using testing::LedgerFixture;

// Indexes of the left, centre and right places, used both in the window's arrays and in the stored
// places.
constexpr int kEsq = 0, kCen = 1, kDir = 2;

// A ledger with entities 5 and 12 and their officers, and the signature window open on it.
class DefineAssinaTest : public ::testing::Test {
  protected:
    // Entity 12 is inserted before entity 5, yet the combo lists 5 first. This shows the list is
    // ordered by code, not by insertion.
    DefineAssinaTest() {
        addEntity(12, QStringLiteral("FUNDO MUNICIPAL DE EDUCAÇÃO"), QStringLiteral("ANA CONTADORA"),
                  QStringLiteral("CONTADOR CRC 1SP000"), QStringLiteral("111.111.111-11"));
        addEntity(5, QStringLiteral("PREFEITURA"), QStringLiteral("JOSÉ D'ÁVILA"), QStringLiteral("CONTADOR"),
                  QStringLiteral("222.222.222-22"));
    }
    void addEntity(int code, const QString& name, const QString& accountant, const QString& position,
                   const QString& cpf) {
        // NOME_AUTORID is "PREFEITO " plus the entity name. The authority role copies it into the
        // name edit.
        ledger.dm().execute(
            QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, NOME_CONT, CARGO_CONTADOR, "
                           "CPF_CONT, NOME_AUTORID) VALUES (?, ?, ?, ?, ?, ?)"),
            {code, name, accountant, position, cpf, QStringLiteral("PREFEITO ") + name});
    }
    // The window is built only when a test opens it, after the fixture's inserts, so its entity
    // list includes them. Each call replaces the previous window.
    TFDefineAssina& open() {
        window = std::make_unique<TFDefineAssina>(ledger.dm());
        window->show();
        return *window;
    }
    // setCurrentIndex does not emit activated, so it is emitted by hand to run the role handler as
    // a user's choice would.
    static void choose(QComboBox* combo, int index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // A place as five strings: "x" or "-" for the tick, the three edits, and the role index.
    static QStringList place(const TFDefineAssina& w, int k) {
        return {w.check[k]->isChecked() ? QStringLiteral("x") : QStringLiteral("-"), w.edtNome[k]->text(),
                w.edtCargo[k]->text(), w.edtCpf[k]->text(), QString::number(w.comboTipo[k]->currentIndex())};
    }
    // The entity's stored row, read as a report would.
    std::optional<EntitySignatures> stored(const QString& code) {
        // A fresh set is prepared on the ledger, so the test reads what was written to the
        // database and not the window's own state.
        SignatureSet set;
        set.prepare(ledger.dm());
        return set.find(code);
    }

    LedgerFixture ledger;
    ScriptedPrompt prompts;
    // The scoped prompt is declared after prompts, so it is destroyed first and never outlives the
    // object it points to.
    ScopedPrompt scoped{prompts};
    std::unique_ptr<TFDefineAssina> window;
};

TEST_F(DefineAssinaTest, ListsTheEntitiesAfterTheConsolidatedView) {
    TFDefineAssina& w = open();
    EXPECT_EQ(w.windowTitle().count(QLatin1Char('.')), 3) << "the program's version text";
    ASSERT_EQ(w.cboEmp->count(), 3);
    EXPECT_EQ(w.cboEmp->itemText(0), QStringLiteral("0 - CONSOLIDADO"));
    EXPECT_EQ(w.cboEmp->itemText(1), QStringLiteral("5 - PREFEITURA"));
    EXPECT_EQ(w.cboEmp->itemText(2), QStringLiteral("12 - FUNDO MUNICIPAL DE EDUCAÇÃO"));
    // VarCodEMP follows the combo's current item: "0" for the consolidated view, then each
    // entity's code as the selection changes.
    EXPECT_EQ(w.VarCodEMP, QStringLiteral("0"));
    for (int k : {kEsq, kCen, kDir})
        EXPECT_EQ(place(w, k), (QStringList{"x", "", "", "", "0"})) << "nothing stored: ticked and empty";
    w.cboEmp->setCurrentIndex(1);
    EXPECT_EQ(w.VarCodEMP, QStringLiteral("5"));
    w.cboEmp->setCurrentIndex(2);
    EXPECT_EQ(w.VarCodEMP, QStringLiteral("12"));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DefineAssinaTest, ConfirmStoresTheEntityAndShowsSuccess) {
    TFDefineAssina& w = open();
    w.cboEmp->setCurrentIndex(2);
    // Role 2 copies NOME_CONT, CARGO_CONTADOR and CPF_CONT into the right place.
    choose(w.comboTipo[kDir], 2); // CONTADOR
    EXPECT_EQ(place(w, kDir),
              (QStringList{"x", "ANA CONTADORA", "CONTADOR CRC 1SP000", "111.111.111-11", "2"}))
        << "name, position and tax number from NOME_CONT, CARGO_CONTADOR and CPF_CONT";
    for (const QLineEdit* e : {w.edtNome[kDir], w.edtCargo[kDir], w.edtCpf[kDir]})
        EXPECT_EQ(e->cursorPosition(), 0) << "a long role shows its beginning, not its end";
    w.check[kEsq]->setChecked(false);
    w.edtNome[kCen]->setText(QStringLiteral("SECRETÁRIA"));
    // The left place is unticked, the centre name is typed and the right place is filled by role.
    // All three are stored for entity 12 only.
    w.btnconfirma->click();
    ASSERT_EQ(prompts.texts(), QStringList{QStringLiteral("Salvo com Sucesso!")});

    const std::optional<EntitySignatures> row = stored(QStringLiteral("12"));
    ASSERT_TRUE(row.has_value());
    EXPECT_FALSE(row->places[kEsq].faz);
    EXPECT_TRUE(row->places[kCen].faz);
    EXPECT_EQ(row->places[kCen].nome, QStringLiteral("SECRETÁRIA"));
    EXPECT_EQ(row->places[kDir].nome, QStringLiteral("ANA CONTADORA"));
    EXPECT_EQ(row->places[kDir].tipo, 2);
    EXPECT_FALSE(stored(QStringLiteral("5")).has_value()) << "only the chosen entity";

    // Coming back to the entity shows what was stored, role lists included.
    w.cboEmp->setCurrentIndex(1);
    // Entity 5 has nothing stored, so its places show the ticked, empty defaults.
    EXPECT_EQ(place(w, kDir), (QStringList{"x", "", "", "", "0"}));
    w.cboEmp->setCurrentIndex(2);
    // Switching back to entity 12 shows the stored places, so the left place comes back unticked.
    EXPECT_EQ(place(w, kEsq), (QStringList{"-", "", "", "", "0"}));
    EXPECT_EQ(place(w, kDir),
              (QStringList{"x", "ANA CONTADORA", "CONTADOR CRC 1SP000", "111.111.111-11", "2"}));
}

TEST_F(DefineAssinaTest, TheEmptyRoleRestoresTheStoredValues) {
    TFDefineAssina& w = open();
    w.cboEmp->setCurrentIndex(1);
    w.edtNome[kCen]->setText(QStringLiteral("GUARDADO"));
    w.edtCargo[kCen]->setText(QStringLiteral("CARGO GUARDADO"));
    // The centre place is stored first. Role 1 then overwrites the edits, and role 0 brings back
    // exactly the stored name and position.
    w.btnconfirma->click();
    choose(w.comboTipo[kCen], 1); // AUTORIDADE
    EXPECT_EQ(w.edtNome[kCen]->text(), QStringLiteral("PREFEITO PREFEITURA"));
    // The inserted row has no authority tax number, so that column is null and the edit becomes
    // empty.
    EXPECT_EQ(w.edtCpf[kCen]->text(), QString()) << "a null column empties the edit";
    choose(w.comboTipo[kCen], 0);
    EXPECT_EQ(place(w, kCen), (QStringList{"x", "GUARDADO", "CARGO GUARDADO", "", "0"}));

    // An entity without a TABEMPRESA row: choosing a role restores too.
    w.cboEmp->setCurrentIndex(0);
    w.edtNome[kEsq]->setText(QStringLiteral("DIGITADO"));
    choose(w.comboTipo[kEsq], 2);
    EXPECT_EQ(place(w, kEsq), (QStringList{"x", "", "", "", "2"}));
}

TEST_F(DefineAssinaTest, AFailedSaveShowsTheErrorAndKeepsWhatWasTyped) {
    TFDefineAssina& w = open();
    w.cboEmp->setCurrentIndex(1);
    // The database refuses every write of a document.
    ledger.asOwner(QStringLiteral("CREATE TRIGGER XML_RECUSA FOR XMLFORFILES BEFORE INSERT OR UPDATE AS "
                                  "BEGIN NEW.NOMEARQUIVO = NULL; END"));
    w.edtNome[kCen]->setText(QStringLiteral("NÃO SALVO"));
    w.btnconfirma->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown.front().icon, Prompt::Icon::Error);
    EXPECT_TRUE(prompts.shown.front().text.contains(QStringLiteral("NOMEARQUIVO")))
        << prompts.shown.front().text.toStdString();
    EXPECT_FALSE(prompts.texts().contains(QStringLiteral("Salvo com Sucesso!")));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.edtNome[kCen]->text(), QStringLiteral("NÃO SALVO"));
    // After the failed write, the dialog's in-memory signature set must not hold entity 5 either.
    EXPECT_FALSE(ledger.dm().CdsAssinatura.find(QStringLiteral("5")).has_value())
        << "the set holds what the ledger holds";

    // Once the trigger is dropped, the same window and the same typed text save normally.
    ledger.asOwner(QStringLiteral("DROP TRIGGER XML_RECUSA"));
    w.btnconfirma->click();
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Salvo com Sucesso!"));
    EXPECT_EQ(stored(QStringLiteral("5"))->places[kCen].nome, QStringLiteral("NÃO SALVO"));
}

TEST_F(DefineAssinaTest, TypedLettersBecomeUpperCaseAndEscCloses) {
    TFDefineAssina& w = open();
    w.edtNome[kEsq]->setFocus();
    for (const QString& ch : {QStringLiteral("j"), QStringLiteral("ã"), QStringLiteral("o")}) {
        // Each event carries only text, with key code 0. The upper-casing therefore works on the
        // text itself, including the accented letter.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, ch);
        QApplication::sendEvent(w.edtNome[kEsq], &press);
    }
    EXPECT_EQ(w.edtNome[kEsq]->text(), QStringLiteral("JÃO"));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape sent to the dialog rejects it without saving.
    QApplication::sendEvent(&w, &esc);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_FALSE(stored(QStringLiteral("0")).has_value()) << "closing saves nothing";
}

TEST_F(DefineAssinaTest, TheReportCheckOpensTheWindowOnYes) {
    // The signature-window opener is emptied for this test, and the previous one is kept so it can
    // be restored afterwards.
    SignatureWindowOpener previous = setSignatureWindowOpener({});
    installSignatureWindow(nullptr);
    bool sawWindow = false;
    // A zero-delay timer runs once events are processed while the window is open. It rejects the
    // visible window so that VerificaAssinatura can return.
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TFDefineAssina*>(top); w && w->isVisible()) {
                sawWindow = true;
                w->reject();
            }
    });
    // This answers yes to the question that offers to open the window.
    prompts.answer(true);
    // With the window rejected and nothing stored for entity 5, the check returns false.
    EXPECT_FALSE(VerificaAssinatura(ledger.dm(), QStringLiteral("5")));
    setSignatureWindowOpener(previous);
    EXPECT_TRUE(sawWindow);
    EXPECT_FALSE(ledger.dm().CdsAssinatura.isOpen()) << "the closed window closes the set";
}

} // namespace
} // namespace tesmira
