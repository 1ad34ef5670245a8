#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <doctest/doctest.h>

#include "errors/runtime_error.h"
#include "files/path.h"
#include "form/pilot_form.h"
#include "save_fixture.h"
#include "scratch_dir.h"

// A window for the form with no toolkit: the open dialog answers from a
// queue (nothing means Cancel), and every control the form asks to show
// and every close is recorded. The dialog and the close can be made to
// fail with a run-time error.
class FormHarness : public pilotedit::form::FormHost
{
public:
    explicit FormHarness(pilotedit::form::NumberSymbols symbols = {})
        : form(*this, std::move(symbols))
    {
        form.Form_Load();
    }

    std::optional<pilotedit::files::Path>
    chooseFileToOpen(const pilotedit::form::OpenRequest& request) override
    {
        requests.push_back(request);
        if (dialogError != 0)
            pilotedit::raiseError(dialogError);
        std::optional<pilotedit::files::Path> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        return answer;
    }
    void showControl(pilotedit::form::ControlId id) override { shown.push_back(id); }
    void closeWindow() override
    {
        if (closeError != 0)
            pilotedit::raiseError(closeError);
        ++closes;
    }

    static pilotedit::files::Path path(const std::filesystem::path& p)
    {
        return pilotedit::files::Path(p.native());
    }

    // Writes a test's save. A failure stops the test at the line that
    // called this (or openFixture), not here.
    std::filesystem::path writeSave(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                    const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        std::filesystem::path save = dir / name;
        if (!writeFileBytes(save, bytes))
            ADD_FAIL_AT(file, line, "cannot write the fixture " << save.string());
        return save;
    }

    // "Open File", answered in the dialog with the path (or Cancel).
    void open(const std::optional<std::filesystem::path>& file)
    {
        answers.push_back(file ? std::optional(path(*file)) : std::nullopt);
        form.cmdOpen_Click();
    }

    std::filesystem::path openFixture(const PilotFields& fields = {},
                                      const std::string& name = "save.iff",
                                      const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        std::filesystem::path save =
            writeSave(name, makeSave(600, kFixtureMarkerOffset, fields), file, line);
        open(save);
        return save;
    }

    int imageByte(int distance) const
    {
        return form.saveImage().slot(kFixtureMarkerOffset + 1 + distance);
    }
    std::vector<std::uint8_t> imageBytes() const { return form.saveImage().fileBytes(); }
    const std::string& fileLabel() const { return form.lblFile.Caption(); }

    ScratchDir dir;
    std::deque<std::optional<pilotedit::files::Path>> answers;
    std::vector<pilotedit::form::OpenRequest> requests;
    std::vector<pilotedit::form::ControlId> shown;
    int closes = 0;
    int dialogError = 0; // raised by the open dialog instead of an answer; 0: none
    int closeError = 0;  // raised by the close; 0: none
    pilotedit::form::PilotForm form;
};
