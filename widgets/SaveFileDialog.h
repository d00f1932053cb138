#pragma once

#include <QFileIconProvider>
#include <QString>

class QWidget;

// Names the kinds of file in the program's file dialogs in Portuguese ("Pasta", "Documento
// PDF"), where the toolkit's own names stay in English without its translations.
class PortugueseFileTypes : public QFileIconProvider {
  public:
    QString type(const QFileInfo& info) const override;
};

// Asks where to save: `caption`, the proposed path and a filter such as "PDF (*.pdf)". The
// proposed file's extension is added to a name typed without one. Empty when cancelled.
QString askSaveFilePath(QWidget* parent, const QString& caption, const QString& proposed,
                        const QString& filter);
