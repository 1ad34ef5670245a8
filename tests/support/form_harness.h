#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <doctest/doctest.h>

#include "files/path.h"
#include "form/pilot_form.h"
#include "save_fixture.h"
#include "scratch_dir.h"

// A window for the form with no toolkit: the open dialog answers from a
// queue (nothing means Cancel), and every control the form asks to show
// and every close is recorded.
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
        std::optional<pilotedit::files::Path> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        return answer;
    }
    void showControl(pilotedit::form::ControlId id) override { shown.push_back(id); }
    void closeWindow() override { ++closes; }

    static pilotedit::files::Path path(const std::filesystem::path& p)
    {
        return pilotedit::files::Path(p.native());
    }

    // Writes a test's save; the test fails at once when that does not work.
    std::filesystem::path writeSave(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const std::filesystem::path file = dir / name;
        REQUIRE_MESSAGE(writeFileBytes(file, bytes), "cannot write the fixture " << file.string());
        return file;
    }

    // "Open File", answered in the dialog with the path (or Cancel).
    void open(const std::optional<std::filesystem::path>& file)
    {
        answers.push_back(file ? std::optional(path(*file)) : std::nullopt);
        form.cmdOpen_Click();
    }

    std::filesystem::path openFixture(const PilotFields& fields = {},
                                      const std::string& name = "save.iff")
    {
        const std::filesystem::path file = writeSave(name, makeSave(600, kFixtureMarkerOffset, fields));
        open(file);
        return file;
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
    pilotedit::form::PilotForm form;
};
