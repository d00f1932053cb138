#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace tesmira {

inline constexpr const char* kHelpFileName = "KORA_HELP_ENSINO.chm";
inline constexpr const char* kHelpMissingCaption = "Arquivo de Ajuda";
inline constexpr const char* kHelpMissing = "O Arquivo de Ajuda do Módulo Ensino (KORA_HELP_ENSINO.chm), "
                                            "\r\nNão foi Encontrado, uma Atualização do Item "
                                            "\"Arquivo de Ajuda do Módulo Ensino\".";

// Shows a help file at a topic; false when it could not be shown.
using HelpViewer = std::function<bool(const QString& helpFile, const QString& topic)>;

// Opens a page of the program's own user guide; false when it could not be shown.
using GuideOpener = std::function<bool(const QUrl& page)>;

// The help file's full path in the program's own directory.
QString helpFilePath();

// Opens `url` with the desktop's program for it; `failed` runs when none takes it, at once or
// when the desktop's opener reports it later. Returns false when it failed at once.
bool openExternally(const QUrl& url, const std::function<void()>& failed);

// Opens the help file with the desktop's viewer for its kind (the topic cannot be passed on).
bool openHelpWithDesktop(const QString& helpFile, const QString& topic);

// Opens a guide page with the desktop's browser; warns when there is none.
bool openGuideWithDesktop(const QUrl& page);

// The help lookup: an existing help file goes to the viewer with the topic ("::/kora8.htm").
// Without it, the user guide in `guideDir` opens at the topic's page (a guide page name such as
// "quadro-5-1.html"; any other topic opens the index); with no guide either, a warning explains
// the missing help file. Returns whether help was shown.
bool MostraAjuda(const QString& topic, const HelpViewer& viewer = openHelpWithDesktop,
                 const QString& guideDir = {}, const GuideOpener& openGuide = openGuideWithDesktop);

} // namespace tesmira
