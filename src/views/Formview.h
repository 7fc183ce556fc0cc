#pragma once
// Views: the screens shown in the book window. A view's controls are designed on a stage form
// and moved onto the page while it is shown; a view runs modally and ends with a close result.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include "UBookForm.h"

#include <functional>
#include <vector>

namespace kv {

class TBookFormEx;

enum CloseResult : int { crNone = 0, crNext = 1, crCancel = 2, crDone = 3, crCancelAfterEnd = 4 };

class TFormView : public QObject {
    Q_OBJECT
public:
    explicit TFormView(TBookFormEx *destForm);
    // The owner closes a view before destroying it; an active view is only put back quietly.
    ~TFormView() override;

    QPointer<TBookFormEx> VDestForm;
    std::function<void(TFormView *view, bool &cancel)> OnCloseQuery;
    std::function<void(TFormView *view)> OnClose;
    QString Name;
    bool Loaded = false;
    bool Active = false;
    bool Modal = false;
    bool ExitModal = false;
    bool ReviewRequest = false;
    bool StatRequest = false;

    bool IsLoaded() const { return Loaded; }
    int CloseResult() const { return VCloseResult; }
    // A non-zero result ends the modal run.
    void SetCloseResult(int value);

    virtual bool SkipShow() { return false; }
    virtual void Load();
    virtual void AfterLoad();
    virtual void KeyPressed(QChar &key) { Q_UNUSED(key); }
    virtual void KeyDown(int &key, Qt::KeyboardModifiers shift, int scanCode);
    // Answers the close result; 0 when the window was closed or the application quit.
    virtual int ShowModal();
    // Answers true when the view refused to show.
    virtual bool Show();
    virtual void Close(bool &cancel);
    virtual void Unload();

    static TFormView *CurrentView();
    static void SetCurrentView(TFormView *view);
    // Closes the current view, if any; answers the cancel flag.
    static bool HideCurrentView();

    void MoveControl(QWidget *control, QWidget *destination, int addY, int addX);
    void MoveContents(QWidget *source, QWidget *destination, int addY, int addX);
    void RestoreControls();
    int MovedControlCount() const { return int(m_moved.size()); }

    // Dark colours for a control and its children (remembered the first time, restored when
    // dark is off); the exit buttons keep theirs.
    void ApplyDarkModeToControl(QWidget *control, bool dark);
    // A colour property of that name, when the object has one.
    static bool ApplyColorIfExists(QObject *object, const char *property, const QColor &value);
    static bool GetColorIfExists(const QObject *object, const char *property, QColor &value);

protected:
    // Closing without the close query: forced exits and destruction.
    void CloseQuietly();
    int VCloseResult = 0;

private:
    struct Moved {
        QPointer<QWidget> control;
        QPointer<QWidget> parent;
        QPoint pos;
        bool visible = false;
    };
    std::vector<Moved> m_moved;
    struct Remembered {
        QPointer<QWidget> control;
        QPalette palette;
        bool autoFill = false;
    };
    std::vector<Remembered> m_colours;
    static QPointer<TFormView> s_current;
};

// The program's sounds: whether they are on for this run and the folder their files are in.
// A numbered sound plays through Dialogs() only when sounds are on and its file exists.
struct BookSounds {
    static inline bool On = false;
    static inline QString Folder;
    // The file of a sound number; empty for numbers without a sound.
    static QString File(int number);
    // Answers whether the sound was handed to the player.
    static bool Play(int number);
};

class TCustomBookView : public TFormView {
    Q_OBJECT
public:
    explicit TCustomBookView(TBookFormEx *destForm);
    ~TCustomBookView() override;

    bool VShowCancel = true;
    bool VShowOK = false;
    bool VShowPicture = true;
    bool VShowMenu = false;
    int Buttons = 0;  // bbNext | bbCancel | bbOK, set from the Show... flags by Load
    bool HandleEnter = true;
    bool HandleSpace = false;
    bool MenuVisible = true;

    void NoButtons();
    void SetShowCancel(bool b);
    void SetShowOK(bool b);
    void SetShowPicture(bool b);

    void Load() override;
    void AfterLoad() override;
    void Unload() override;
    virtual void ButtonClick(QObject *sender);
    void GenericButtonClick(QObject *sender);
    virtual void ShortCutKey(int key, bool &handled);

    // Whether the book picture was loaded at start ("bookimg.pic" in the installation).
    static bool BookPictureLoaded;

private:
    QList<QMetaObject::Connection> m_connections;
};

}  // namespace kv
