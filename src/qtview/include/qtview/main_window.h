#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "savedata/pilot_record.h"
#include "savedata/save_image.h"

class QLabel;
class QPushButton;

namespace pilotedit {

namespace platform {
class ComboList;
class CommonDialog;
class OptionButton;
class TextBox;
} // namespace platform

// The editor's one window, frmMain. It owns all state: the save image, the
// slot of the record marker, the six pilot values, and (in its open dialog)
// the current file's name and title. Every handler runs inside its own
// error trap, named as the fatal error report shows it.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Opens a save exactly as choosing it in the open dialog does: the file
    // becomes the current file (Save writes it, the next dialog starts in
    // its folder), is read into the image and shown. Returns true when the
    // save is on screen; false when an error was reported.
    bool openSaveFile(const QString& fileName);

    // How closing the window ends the program; the status is 0. The
    // default leaves the application's event loop with that status.
    void setEndProgram(std::function<void(int status)> endProgram);

    // The open dialog component, CommonDialog1.
    platform::CommonDialog* commonDialog() const { return CommonDialog1; }

    const SaveImage& saveImage() const { return m_image; }
    std::int16_t markerPos() const { return MarkerPos; }
    const PilotValues& pilotValues() const { return m_values; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();

    void Form_Load();
    void PopCombos();
    void cmdOpen_Click();
    bool OpenFile();
    bool ReadFile();
    bool ParseFile();
    void cboMission_Click();
    void cboRank_Click();
    void cboAccess_Click();
    void cboDifficulty_Click();
    void txtKills_Change();
    void opMale_Click();
    void opFemale_Click();
    void cmdSave_Click();
    void cmdOK_Click();

    // The one routine behind the four list handlers.
    void applyListChoice(platform::ComboList* list, std::int16_t& value, int distance,
                         const char* module);
    // Writes the pilot model for the option handlers.
    void applyPilotModel(std::int16_t model, const char* module);
    // The current file's title followed by the dirty marker.
    void markEdited();

    SaveImage m_image;
    std::int16_t MarkerPos = 0;
    PilotValues m_values;

    std::function<void(int)> m_endProgram;
    bool m_placed = false;
    bool m_dragging = false;
    QPoint m_dragOffset;

    QWidget* m_client = nullptr;
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdOK = nullptr;
    platform::ComboList* cboMission = nullptr;
    platform::ComboList* cboRank = nullptr;
    platform::ComboList* cboAccess = nullptr;
    platform::ComboList* cboDifficulty = nullptr;
    platform::TextBox* txtKills = nullptr;
    platform::OptionButton* opMale = nullptr;
    platform::OptionButton* opFemale = nullptr;
    QLabel* lblFile = nullptr;
    QLabel* lblMax = nullptr;
    QLabel* Image1 = nullptr;
    platform::CommonDialog* CommonDialog1 = nullptr;
};

} // namespace pilotedit
