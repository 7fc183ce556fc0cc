#pragma once
// "Introduced Keys": the keys an exercise introduces and the keyboards they hold for.
#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;

namespace kv::app {

class TNewKeysForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TNewKeysForm1(QWidget *parent = nullptr);

    // The prefix of a layout entry ("new keys", "new keys_qwerty", ...) by list position; the
    // position of a prefix, -1 for one the list does not have.
    static QString PrefixAt(int index);
    static int IndexOf(const QString &prefix);
    // Shows the prefix; one the list does not have stays as it is, with no entry chosen.
    void ShowPrefix(const QString &prefix);
    // Modal; tests script the answer through ExecHook (it sees the dialog and answers a result).
    int Run();
    std::function<int(TNewKeysForm1 &)> ExecHook;

    QLineEdit *Edit1 = nullptr;
    QComboBox *LayoutCombo = nullptr;
    // Follows the layout entry; kept between uses.
    QString prefix = QStringLiteral("new keys");

public slots:
    void LayoutComboChange(int index);
};

} // namespace kv::app
