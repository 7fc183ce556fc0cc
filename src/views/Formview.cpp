/*
 * Runs the book's views. Show makes a view current, loads it and marks it active. ShowModal wraps
 * Show in rounds of a nested QEventLoop, each registered on the destination form's run stack so
 * that SetCloseResult can exit the loop. Close first asks OnCloseQuery and then calls
 * CloseQuietly, which unloads the view, clears it as current, ends the modal round and calls
 * OnClose. Controls moved onto the page are recorded and put back on Unload, and light palettes
 * are remembered for dark mode. TCustomBookView connects a view to the book form's Next, OK and
 * Cancel buttons and key handlers, mapping clicks and Space, Enter and Escape keys to close
 * results.
 */
#include "Formview.h"

#include "Dialogs.h"
#include "UBookForm.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMetaProperty>
#include <QPushButton>
#include <QTimer>

namespace kv {

// As a QPointer it reads as null once the view is destroyed.
QPointer<TFormView> TFormView::s_current;
bool TCustomBookView::BookPictureLoaded = false;

TFormView::TFormView(TBookFormEx *destForm) : VDestForm(destForm) {}

TFormView::~TFormView()
{
    if (Active || Loaded) {
        // A box here would run a nested loop that feeds ticks and keys to a half-destroyed
        // drill; the owner should have closed the view, so only put the controls back.
        qWarning("destroying an active view: %s", qPrintable(Name));
        RestoreControls();
        Active = false;
        Loaded = false;
    }
    if (s_current == this)
        s_current = nullptr;
}

void TFormView::SetCloseResult(int value)
{
    VCloseResult = value;
    // A result of 0 only clears ExitModal and leaves loops running; a non-zero result exits every
    // run of this view that has a live loop.
    ExitModal = value != 0;
    if (ExitModal && VDestForm)
        for (auto *run : VDestForm->m_runs)
            if (run->view == this && run->loop)
                run->loop->exit(0);
}

void TFormView::Load() {}

void TFormView::AfterLoad()
{
    Loaded = true;
}

void TFormView::KeyDown(int &key, Qt::KeyboardModifiers shift, int scanCode)
{
    Q_UNUSED(key);
    Q_UNUSED(shift);
    Q_UNUSED(scanCode);
}

TFormView *TFormView::CurrentView()
{
    return s_current.data();
}

void TFormView::SetCurrentView(TFormView *view)
{
    s_current = view;
}

bool TFormView::HideCurrentView()
{
    bool cancel = false;
    // With no current view, cancel stays false and false is answered.
    if (s_current)
        s_current->Close(cancel);
    return cancel;
}

bool TFormView::Show()
{
    // Answering true makes ShowModal skip its loop and return VCloseResult without resetting it.
    if (SkipShow())
        return true;
    SetCurrentView(this);
    VCloseResult = 0;
    Load();
    AfterLoad();
    if (VDestForm) {
        VDestForm->captureBook(1);
        VDestForm->captureBook(3);
    }
    Active = true;
    return false;
}

int TFormView::ShowModal()
{
    // A modal view runs once at a time; a window closed while views ran shows nothing more.
    if (Modal || (VDestForm && VDestForm->ForcedExit()))
        return crNone;
    // Setting this before Show makes a nested ShowModal of the same view return crNone.
    Modal = true;
    TBookFormEx::ModalRun run;
    run.view = this;
    if (VDestForm)
        VDestForm->PushRun(&run);
    if (!Show()) {
        for (;;) {
            // A forced exit during Show or an earlier round is kept: it is never cleared here.
            if (run.forced || (VDestForm && VDestForm->ForcedExit()))
                break;
            // Each round resets both values, so the round's result comes only from what is set
            // while its loop runs.
            VCloseResult = 0;
            ExitModal = false;
            QEventLoop loop;
            run.loop = &loop;
            // An exit() issued before exec() would be dropped.
            if (!ExitModal)
                loop.exec();
            run.loop = nullptr;
            if (run.forced)
                break;
            // exec() came back without our exit: the application is quitting, and every
            // later exec() would come back at once.
            if (!ExitModal) {
                if (VDestForm)
                    VDestForm->ForceExit();
                run.forced = true;
                break;
            }
            // The close query may cancel; the loop then starts another round with the result
            // cleared.
            bool cancel = false;
            Close(cancel);
            if (!cancel)
                break;
        }
        if (run.forced) {
            // A forced exit skips OnCloseQuery, and the result becomes crNone (0).
            CloseQuietly();
            VCloseResult = crNone;
        }
    }
    // The run is popped on every path, including a skipped Show.
    if (VDestForm)
        VDestForm->PopRun(&run);
    Modal = false;
    return VCloseResult;
}

void TFormView::Close(bool &cancel)
{
    // Closing an inactive view does nothing and leaves cancel as it was passed in.
    if (!Active)
        return;
    if (OnCloseQuery) {
        OnCloseQuery(this, cancel);
        if (cancel)
            return;
    }
    CloseQuietly();
}

void TFormView::CloseQuietly()
{
    if (!Active)
        return;
    if (Loaded)
        Unload();
    if (s_current == this)
        s_current = nullptr;
    if (Modal)
        ExitModal = true;
    Active = false;
    if (OnClose)
        OnClose(this);
}

void TFormView::Unload()
{
    RestoreControls();
    m_colours.clear();
    Loaded = false;
    if (VDestForm)
        VDestForm->captureBook(2);
}

void TFormView::MoveControl(QWidget *control, QWidget *destination, int addY, int addX)
{
    if (!control || !destination)
        return;
    // The old parent, position and visibility are recorded before reparenting so RestoreControls
    // can replay them; argument order is addY, then addX.
    m_moved.push_back({control, control->parentWidget(), control->pos(), !control->isHidden()});
    // setParent hides a widget, so visibility is read first and set again afterwards.
    const bool visible = !control->isHidden();
    control->setParent(destination);
    // The offset is added to the old position; a control at (10, 20) with addY 5 and addX 0 lands
    // at (10, 25).
    control->move(control->pos() + QPoint(addX, addY));
    control->setVisible(visible);
}

void TFormView::MoveContents(QWidget *source, QWidget *destination, int addY, int addX)
{
    if (!source || !destination)
        return;
    // The list is taken before any move, because reparenting changes the source's children;
    // grandchildren travel with their parents.
    const auto children = source->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : children)
        MoveControl(w, destination, addY, addX);
}

void TFormView::RestoreControls()
{
    for (Moved &m : m_moved) {
        // Controls deleted in the meantime are skipped through the QPointer.
        if (!m.control)
            continue;
        if (m.parent) {
            m.control->setParent(m.parent);
            m.control->move(m.pos);
            m.control->setVisible(m.visible);
        } else {
            // Without its stage form it would become a top-level window.
            m.control->hide();
            m.control->deleteLater();
        }
    }
    m_moved.clear();
}

namespace {

quint32 ToBgr(const QColor &c)
{
    // Red goes into the low byte; for example, pure red (255, 0, 0) gives 0x0000FF.
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

}  // namespace

void TFormView::ApplyDarkModeToControl(QWidget *control, bool dark)
{
    if (!control)
        return;
    const QString name = control->objectName();
    if (name == QLatin1String("CloseBtn") || name == QLatin1String("CloseBtn2"))
        return;
    // The palette is remembered only the first time, so repeated dark calls keep the original
    // light palette for restoring.
    auto it = std::find_if(m_colours.begin(), m_colours.end(), [&](const Remembered &r) { return r.control == control; });
    if (dark) {
        if (it == m_colours.end())
            m_colours.push_back({control, control->palette(), control->autoFillBackground()});
        QPalette p = control->palette();
        // Background roles pass through GetDarkModeColor, while text roles get a fixed grey whose
        // equal channels make BGR order irrelevant.
        p.setColor(QPalette::Window, BgrColor(GetDarkModeColor(ToBgr(p.color(QPalette::Window)))));
        p.setColor(QPalette::Base, BgrColor(GetDarkModeColor(ToBgr(p.color(QPalette::Base)))));
        p.setColor(QPalette::Button, BgrColor(GetDarkModeColor(ToBgr(p.color(QPalette::Button)))));
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(role, BgrColor(0xDADADA));
        control->setPalette(p);
    } else if (it != m_colours.end()) {
        control->setPalette(it->palette);
        control->setAutoFillBackground(it->autoFill);
    }
    // The name check returns before this recursion, so the children of an exit button are never
    // darkened.
    for (QWidget *child : control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        ApplyDarkModeToControl(child, dark);
}

namespace {

// Whether the object has a colour property of that name.
bool HasColorProperty(const QObject *object, const char *property)
{
    if (!object)
        return false;
    const QMetaObject *mo = object->metaObject();
    const int i = mo->indexOfProperty(property);
    // Only a declared property of type QColor counts; dynamic properties and other types answer
    // false.
    return i >= 0 && mo->property(i).metaType().id() == QMetaType::QColor;
}

}  // namespace

bool TFormView::ApplyColorIfExists(QObject *object, const char *property, const QColor &value)
{
    return HasColorProperty(object, property) && object->setProperty(property, value);
}

bool TFormView::GetColorIfExists(const QObject *object, const char *property, QColor &value)
{
    if (!HasColorProperty(object, property))
        return false;
    value = object->property(property).value<QColor>();
    return true;
}

TCustomBookView::TCustomBookView(TBookFormEx *destForm) : TFormView(destForm) {}

TCustomBookView::~TCustomBookView()
{
    // The book's key handlers call into this view.
    if (Loaded && VDestForm) {
        VDestForm->OnKeyDown = nullptr;
        VDestForm->OnShortCut = nullptr;
        VDestForm->OnKeyPress = nullptr;
    }
}

void TCustomBookView::NoButtons()
{
    Buttons = 0;
    if (VDestForm)
        VDestForm->NextBtn->hide();
}

void TCustomBookView::SetShowCancel(bool b)
{
    VShowCancel = b;
    // Buttons is a bit set; only the Cancel bit changes here.
    Buttons = b ? (Buttons | bbCancel) : (Buttons & ~bbCancel);
}

void TCustomBookView::SetShowOK(bool b)
{
    VShowOK = b;
    // OK and Next exclude each other: turning OK on removes Next, and turning it off puts Next
    // back.
    Buttons = b ? ((Buttons | bbOK) & ~bbNext) : ((Buttons & ~bbOK) | bbNext);
}

void TCustomBookView::SetShowPicture(bool b)
{
    VShowPicture = b;
    // The menu is shown or hidden only when the book picture was loaded; the flag is stored either
    // way.
    if (BookPictureLoaded && VDestForm)
        VDestForm->SetMenuVisible(b);
}

void TCustomBookView::Load()
{
    TFormView::Load();
    if (!VDestForm)
        return;
    VDestForm->SetTurnedOn(true);
    // Reapplying the stored flags rebuilds Buttons before AfterLoad hands it to the form.
    SetShowPicture(VShowPicture);
    SetShowCancel(VShowCancel);
    SetShowOK(VShowOK);
    VDestForm->SetCloseEnabled(true);
    for (QPushButton *b : {VDestForm->NextBtn, VDestForm->OKBtn, VDestForm->CancelBtn})
        m_connections << connect(b, &QPushButton::clicked, this, [this, b] { ButtonClick(b); });
    VDestForm->OnKeyDown = [this](int &key, Qt::KeyboardModifiers shift, int scan) { KeyDown(key, shift, scan); };
    VDestForm->OnShortCut = [this](int key, bool &handled) { ShortCutKey(key, handled); };
}

void TCustomBookView::AfterLoad()
{
    TFormView::AfterLoad();
    if (!VDestForm)
        return;
    VDestForm->SetMenuVisible(MenuVisible);
    VDestForm->SetButtons(Buttons);
    VDestForm->Book->update();
}

void TCustomBookView::Unload()
{
    if (VDestForm) {
        SetShowPicture(false);
        VDestForm->SetButtons(0);
        VDestForm->OnKeyDown = nullptr;
        VDestForm->OnShortCut = nullptr;
    }
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    TFormView::Unload();
    if (VDestForm)
        VDestForm->Book->update();
}

void TCustomBookView::ButtonClick(QObject *sender)
{
    GenericButtonClick(sender);
}

QString BookSounds::File(int number)
{
    switch (number) {
    case 1: return QStringLiteral("click.wav");
    default: return {};
    }
}

bool BookSounds::Play(int number)
{
    const QString name = File(number);
    // Nothing plays when sounds are off, when the number has no file, when there is no folder, or
    // when the file is missing.
    if (!On || name.isEmpty() || Folder.isEmpty())
        return false;
    const QString path = QDir(Folder).filePath(name);
    if (!QFileInfo(path).isFile())
        return false;
    Dialogs().PlaySound(path);
    return true;
}

void TCustomBookView::GenericButtonClick(QObject *sender)
{
    if (!sender)
        return;
    BookSounds::Play(1);
    const QString name = sender->objectName();
    // The button is matched by object name; other names only play the click.
    if (name == QLatin1String("NextBtn") || name == QLatin1String("OKBtn") || name == QLatin1String("StartBtn"))
        SetCloseResult(crNext);
    else if (name == QLatin1String("CancelBtn"))
        SetCloseResult(crCancel);
}

void TCustomBookView::ShortCutKey(int key, bool &handled)
{
    // A key already handled by an earlier handler is left alone.
    if (handled || !VDestForm)
        return;
    switch (key) {
    // Space (32) prefers OK over Next; if neither is visible, handled stays false.
    case 32:
        if (!HandleSpace)
            return;
        if (VDestForm->OKBtn->isVisibleTo(VDestForm))
            ButtonClick(VDestForm->OKBtn);
        else if (VDestForm->NextBtn->isVisibleTo(VDestForm))
            ButtonClick(VDestForm->NextBtn);
        else
            return;
        handled = true;
        break;
    case 13:
        if (!HandleEnter)
            return;
        SetCloseResult(crNext);
        handled = true;
        break;
    // Escape (27) always cancels, with no flag to turn it off.
    case 27:
        SetCloseResult(crCancel);
        handled = true;
        break;
    default:
        break;
    }
}

}  // namespace kv
