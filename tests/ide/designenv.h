// The environment the designer's tests work in, set up by hand: a
// TAmbrelIDE in the public oIDE, the forms counted from 1, no inspector of
// the designers' own, the grid 8 by 8 and a scratch folder that is the
// current directory. The tear-down ends the forms the test made, the code
// window and the inspector. With the helpers that read what the designer
// and its tools show.
//
//   class Designer : public xbtest::DesignEnv {
//   protected:
//     Designer() : DesignEnv("xb_designer") {}
//   };
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/ambrelide.h"
#include "ide/designer.h"
#include "runtime/value.h"
#include "tests/support/fixtures.h"

namespace xbtest {

class DesignEnv : public ::testing::Test {
protected:
  // `scratch` names the scratch folder (made in the temporary folder).
  explicit DesignEnv(const std::string& scratch);
  void SetUp() override;
  void TearDown() override;

  // The window handle a hWnd DATA holds.
  static HWND handleOf(const xb::Value& hWnd);
  // The strings of an array ("" for an item that is none).
  static std::vector<std::string> texts(const xb::Value& array);
  // A child window's rectangle in its parent's client coordinates.
  static RECT inParent(HWND h);

  xb::TAmbrelIDE& ide() const;
  const std::filesystem::path& folder() const { return scratch_.path(); }

  // The inspector and the code window the environment would have.
  void withTools();

  // A shown form that the tear-down ends; with a code window, its source
  // page as the project makes it.
  xb::TDesigner& newForm(const xb::Value& title = xb::Value());

  std::vector<xb::Value> controls(const xb::TDesigner& form) const;
  // The lines of the form's source page, and whether one of them is `line`.
  std::vector<std::string> pageLines(const xb::TDesigner& form) const;
  bool hasLine(const xb::TDesigner& form, const std::string& line) const;
  // The entries of the inspector's object list, in order.
  std::vector<std::string> inspectorEntries() const;

  xb::Value env_;
  std::vector<xb::Value> forms_;

private:
  ScratchFolder scratch_;
};

}  // namespace xbtest
