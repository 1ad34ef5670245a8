#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "form/controls.h"

namespace pilotedit::qtview {

// Qt widgets over the form's controls. Each passes the player's gestures to
// its control and shows the control's state when told to (showState),
// without raising the control's events a second time. Once detached (and
// when destroyed) a widget passes nothing on: a window that goes away moves
// the focus out of its fields, which is no gesture, and its form may be
// gone already. The rules themselves (when Click and Change run, what
// typed text chooses) live in the form.

// What the window asks of each of these widgets.
class FormWidget
{
public:
    virtual ~FormWidget() = default;
    // Shows the control's state, raising none of its events.
    virtual void showState() = 0;
    // Stops passing gestures to the control.
    virtual void detach() = 0;
};

// A drop-down list with an editable text field. Choosing an item with the
// mouse, the arrow keys or the wheel is a selection; typing goes to the
// control as typed text, settled when the player presses Return or leaves
// the field. Built showing its control's items, selection and text.
class ComboList : public QComboBox, public FormWidget
{
    Q_OBJECT
public:
    ComboList(form::ListControl& control, QWidget* parent = nullptr);
    ~ComboList() override;

    void detach() override;
    void showState() override;

    // Places the list from where the window really is (see
    // syncWindowPosition): a stale position put it far from its box.
    void showPopup() override;

private:
    // The items and the selection, without the text.
    void showItems();

    form::ListControl& m_control;
    unsigned m_itemsShown = 0; // none yet
};

// A single-line text box: every change of its text is the player's edit.
class TextBox : public QLineEdit, public FormWidget
{
    Q_OBJECT
public:
    TextBox(form::TextControl& control, QWidget* parent = nullptr);
    ~TextBox() override;

    void detach() override;
    void showState() override;

private:
    form::TextControl& m_control;
};

// One of a pair of option buttons on the same parent. The pair is one Tab
// stop, entered at the selected button.
class OptionButton : public QRadioButton, public FormWidget
{
    Q_OBJECT
public:
    OptionButton(form::OptionControl& control, const QString& caption, QWidget* parent = nullptr);
    ~OptionButton() override;

    void detach() override;
    void showState() override;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    form::OptionControl& m_control;
};

// A label whose caption and visibility the form changes. A caption that
// names a file has the file's full path as its tooltip and for a screen
// reader. It takes no gestures.
class StateLabel : public QLabel, public FormWidget
{
    Q_OBJECT
public:
    StateLabel(const form::LabelControl& control, QWidget* parent = nullptr);

    void detach() override {}
    void showState() override;

private:
    const form::LabelControl& m_control;
};

} // namespace pilotedit::qtview
