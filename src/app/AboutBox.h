#pragma once
// "About": the program's icon, name, version line, notice and the name of the person using it.
#include <QDialog>
#include <QIcon>
#include <functional>

class QLabel;
class QPushButton;

namespace kv::app {

// The editor's icon, drawn in code like the tree's pictures.
QIcon ApplicationIcon();

// A passwd comment field's first part (the full name), else the login name.
QString DisplayNameFrom(const QString &gecos, const QString &login);
// The logged-on user's display name from the system's user database.
QString SystemUserDisplayName();

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);

    // Fills the labels: product (text 1 + " Course Editor"), version line, notice (text 301).
    void Fill(const QString &product, const QString &version, const QString &notice);
    int Run();
    std::function<int(TAboutBox &)> ExecHook;
    // Where the user's name comes from.
    std::function<QString()> UserNameSource = SystemUserDisplayName;

    QLabel *ProgramIcon = nullptr, *ProductName = nullptr, *Version = nullptr, *Comments = nullptr, *UserName = nullptr;
    QPushButton *OKButton = nullptr, *AboutQtButton = nullptr;
};

} // namespace kv::app
