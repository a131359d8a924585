/*
 * Builds the save dialog from the remembered export path and turns the user's choice back into a
 * path. Names cross between the file system's bytes and QString through decodeName on the way in
 * and encodeName on the way out, so a remembered path survives the round trip.
 */
#include "app/export_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

QString toolkitNameFilter(const FileFilter& filter) {
    const QString pattern =
        filter.pattern == "*.*" ? QStringLiteral("*") : QString::fromStdString(filter.pattern);
    return QString::fromStdString(filter.description) + QStringLiteral(" (") + pattern +
           QStringLiteral(")");
}

void configureExportDialog(QFileDialog& dialog, const std::string& rememberedPath) {
    const ExportProposal proposal = proposeExport(rememberedPath);
    QStringList filters;
    for (const FileFilter& filter : proposal.filters) {
        filters << toolkitNameFilter(filter);
    }
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setNameFilters(filters);
    // Qt appends this suffix when the typed name has none.
    dialog.setDefaultSuffix(QString::fromStdString(proposal.defaultExtension));
    if (!rememberedPath.empty()) {
        dialog.selectFile(QFile::decodeName(rememberedPath.c_str()));
    }
}

std::optional<std::string> askExportPath(QWidget* owner, const std::string& rememberedPath) {
    QFileDialog dialog(owner);
    configureExportDialog(dialog, rememberedPath);
    // A cancelled dialog and an empty selection both give no path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}
