#include "widgets/SaveFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

QString PortugueseFileTypes::type(const QFileInfo& info) const {
    if (info.isDir()) return QStringLiteral("Pasta");
    const QString suffix = info.suffix().toLower();
    if (suffix == u"pdf") return QStringLiteral("Documento PDF");
    if (suffix == u"xlsx" || suffix == u"xls" || suffix == u"ods") return QStringLiteral("Planilha");
    if (suffix == u"csv") return QStringLiteral("Texto CSV");
    if (suffix == u"txt") return QStringLiteral("Texto");
    if (suffix.isEmpty()) return QStringLiteral("Arquivo");
    return QStringLiteral("Arquivo %1").arg(suffix.toUpper());
}

QString askSaveFilePath(QWidget* parent, const QString& caption, const QString& proposed,
                        const QString& filter) {
    // Declared first: the dialog uses it until it is gone.
    PortugueseFileTypes types;
    QFileDialog dialog(parent, caption, proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The toolkit's own dialog, the same on every desktop, with the types named above.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&types);
    dialog.setDefaultSuffix(QFileInfo(proposed).suffix());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}
