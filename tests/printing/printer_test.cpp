// Print jobs on real printers: the PDF and Quarto (A5) queues of
// scripts/cups-env, seen by Wine as Windows printers. The shared printer
// settings, device contexts of the default and of a named printer, a job on
// a named printer that keeps it and leaves the shared settings alone, a
// two-page job with text in two fonts, a box, a line and a bitmap checked in
// the PDF it became (its pages, its text, and where the shapes are on the
// rendered page), a document the printer refuses, and a previewing job's
// page files.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "tests/classes/text_controls.h"
#include "tests/support/dialogs.h"
#include "tests/support/printjobs.h"
#include "tests/support/pump.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;

namespace {

HDC dcOf(const Value& v) { return reinterpret_cast<HDC>(static_cast<intptr_t>(v.asInt())); }

class Printing : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(xbtest::printFolder().empty()) << "run under scripts/cups-env";
    call("PRINTERINIT");
  }
};

TEST_F(Printing, SharedSettingsHoldTheDefaultPrinter) {
  EXPECT_EQ(call("PRNGETNAME").asString(), "PDF");
  EXPECT_EQ(call("PRNGETDRIVE").asString(), "wineps.drv");
  EXPECT_EQ(call("PRNGETPORT").asString(), "CUPS:PDF");
  EXPECT_EQ(call("PRNGETORIENTATION").asInt(), 1);

  const Value portrait = call("GETPRINTDEFAULT", 0);
  ASSERT_NE(portrait.asInt(), 0);
  EXPECT_LT(call("GETDEVICECAPS", portrait, HORZRES).asInt(), call("GETDEVICECAPS", portrait, VERTRES).asInt());
  const Value size = call("PRNGETSIZE", portrait);
  EXPECT_EQ(size.asArray()->items[0].asInt(), GetDeviceCaps(dcOf(portrait), PHYSICALWIDTH));

  // A setting stays for every later device context until changed.
  call("PRNLANDSCAPE");
  EXPECT_EQ(call("PRNGETORIENTATION").asInt(), 2);
  const Value landscape = call("GETPRINTDEFAULT", 0);
  EXPECT_GT(call("GETDEVICECAPS", landscape, HORZRES).asInt(), call("GETDEVICECAPS", landscape, VERTRES).asInt());
  call("PRNPORTRAIT");
  const Value again = call("GETPRINTDEFAULT", 0);
  EXPECT_LT(GetDeviceCaps(dcOf(again), HORZRES), GetDeviceCaps(dcOf(again), VERTRES));
  for (const Value& dc : {portrait, landscape, again}) DeleteDC(dcOf(dc));

  const Value named = call("PRINTERDCFROMNAME", "PDF");
  EXPECT_NE(named.asInt(), 0);
  DeleteDC(dcOf(named));
  EXPECT_EQ(call("PRINTERDCFROMNAME", "No such printer").asInt(), 0);
}

TEST_F(Printing, DocumentNameReachesTheSpoolerCutTo31) {
  const Value dc = call("GETPRINTDEFAULT", 0);
  ASSERT_NE(dc.asInt(), 0);
  const std::string name = "Cut document name 0123456789ABCDEFGHIJ";
  EXPECT_GT(call("STARTDOC", dc, name).asInt(), 0);
  call("STARTPAGE", dc);
  TextOutA(dcOf(dc), 100, 100, "cut", 3);
  call("ENDPAGE", dc);
  call("ENDDOC", dc);
  DeleteDC(dcOf(dc));
  EXPECT_TRUE(xbtest::printedPdf(name.substr(0, 31)).found());
  EXPECT_FALSE(xbtest::printedPdf(name.substr(0, 32)).found());
}

// A 24-bit black bitmap file of 8 x 8 pixels.
std::string blackBitmapFile() {
  const std::string path = (std::filesystem::temp_directory_path() / "printer_black.bmp").string();
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = 8;
  info.biHeight = 8;
  info.biPlanes = 1;
  info.biBitCount = 24;
  const std::vector<char> bits(8 * 8 * 3, 0);
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(bits.size());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(bits.data(), static_cast<std::streamsize>(bits.size()));
  return path;
}

// {row, col} in device pixels of a point given in centimetres.
std::pair<double, double> cm(const Value& job, double row, double col) {
  const Value p = send(job, "Cmtr2Pix", row, col);
  return {p.asArray()->items[0].asDouble(), p.asArray()->items[1].asDouble()};
}

TEST_F(Printing, TwoPageJobPrintsTextShapesAndABitmapWhereTheUnitsSay) {
  const Value job = call("PRINTBEGIN", "Two pages", false, false);
  ASSERT_NE(send(job, "hDC").asInt(), 0);
  EXPECT_EQ(send(job, "cModel").asString(), "PDF,wineps.drv,CUPS:PDF");
  const Value sans = newObject("TFONT", {"Arial", 0, -14, false, true, Value(), Value(), Value(), Value(), Value(),
                                         Value(), Value(), Value(), Value(), Value(), job});
  const Value serif = newObject("TFONT", {"Times New Roman", 0, -12, false, false, Value(), Value(), Value(), Value(),
                                          Value(), Value(), Value(), Value(), Value(), Value(), job});
  // A pen 4 points wide, so that lines stay visible at a low resolution.
  const Value pen = newObject("TPEN", {PS_SOLID, 4, 0, job});

  call("PAGEBEGIN");
  send(job, "CmSay", 1, 2, "Heading in a sans face", sans);
  send(job, "CmSay", 2, 2, "Body text in a serif face", serif);
  const auto [boxTop, boxLeft] = cm(job, 4, 2);
  const auto [boxBottom, boxRight] = cm(job, 8, 10);
  send(job, "Box", boxTop, boxLeft, boxBottom, boxRight, pen);
  const auto [lineRow, lineLeft] = cm(job, 10, 2);
  const auto [lineRow2, lineRight] = cm(job, 10, 18);
  send(job, "Line", lineRow, lineLeft, lineRow2, lineRight, pen);
  const auto [bmpTop, bmpLeft] = cm(job, 12, 12);
  const auto [bmpBottom, bmpRight] = cm(job, 16, 16);
  send(job, "SayBitmap", bmpTop, bmpLeft, blackBitmapFile(), bmpRight - bmpLeft, bmpBottom - bmpTop);
  call("PAGEEND");
  call("PAGEBEGIN");
  send(job, "CmSay", 1, 2, "Second page text", serif);
  call("PAGEEND");
  EXPECT_EQ(send(job, "nPage").asInt(), 2);
  call("PRINTEND");
  send(sans, "End");
  send(serif, "End");
  send(pen, "End");

  const xbtest::PrintedPdf pdf = xbtest::printedPdf("Two pages");
  ASSERT_TRUE(pdf.found());
  EXPECT_EQ(pdf.pages(), 2);
  const std::string text = pdf.text();
  const size_t pageBreak = text.find('\f');
  ASSERT_NE(pageBreak, std::string::npos) << text;
  EXPECT_NE(text.find("Heading in a sans face"), std::string::npos) << text;
  EXPECT_LT(text.find("Body text in a serif face"), pageBreak) << text;
  EXPECT_GT(text.find("Second page text"), pageBreak) << text;

  // The page is 21 by 29.7 cm; areas are fractions of it.
  const xbtest::PdfImage page = pdf.page(1, 30);
  ASSERT_GT(page.width, 0);
  const auto x = [](double c) { return c / 21.0; };
  const auto y = [](double c) { return c / 29.7; };
  // The box's four sides, and nothing inside it.
  EXPECT_GT(page.dark(x(2.5), y(3.8), x(9.5), y(4.2)), 5);
  EXPECT_GT(page.dark(x(2.5), y(7.8), x(9.5), y(8.2)), 5);
  EXPECT_GT(page.dark(x(1.8), y(4.5), x(2.2), y(7.5)), 3);
  EXPECT_GT(page.dark(x(9.8), y(4.5), x(10.2), y(7.5)), 3);
  EXPECT_EQ(page.dark(x(2.5), y(4.5), x(9.5), y(7.5)), 0);
  // The line across, and nothing just above or below it.
  EXPECT_GT(page.dark(x(2.5), y(9.8), x(17.5), y(10.2)), 20);
  EXPECT_EQ(page.dark(x(2.5), y(9.2), x(17.5), y(9.6)), 0);
  EXPECT_EQ(page.dark(x(2.5), y(10.4), x(17.5), y(10.8)), 0);
  // The bitmap fills its square, and stops at its edges.
  const int inside = page.dark(x(12.3), y(12.3), x(15.7), y(15.7));
  EXPECT_GT(inside, 0);
  EXPECT_EQ(inside, page.dark(x(12.3), y(12.3), x(15.7), y(15.7), 256));
  EXPECT_EQ(page.dark(x(16.3), y(12.3), x(18), y(15.7)), 0);
  EXPECT_EQ(page.dark(x(12.3), y(16.3), x(15.7), y(18)), 0);
}

TEST_F(Printing, SayAlignsToTheColumnAndClipsToTheWidth) {
  const Value job = call("PRINTBEGIN", "Alignment", false, false);
  ASSERT_NE(send(job, "hDC").asInt(), 0);
  const Value font = newObject("TFONT", {"Arial", 0, -20, false, true, Value(), Value(), Value(), Value(), Value(),
                                         Value(), Value(), Value(), Value(), Value(), job});
  const double width = send(job, "nHorzRes").asDouble();
  const double height = send(job, "nVertRes").asDouble();
  call("PAGEBEGIN");
  // Right-aligned on the middle of the page: the text ends there.
  send(job, "Say", height * 0.1, width * 0.5, "RIGHTRIGHT", font, Value(), Value(), Value(), 1);
  // Right-aligned on a column nearer the edge than the text is wide: from 0.
  send(job, "Say", height * 0.2, 10, "EDGEEDGE", font, Value(), Value(), Value(), 1);
  // Centred in a box a quarter of the page wide starting at the middle,
  // and cut to it: the long text shows only inside.
  send(job, "Say", height * 0.3, width * 0.5, "CENTRED TEXT MUCH WIDER THAN ITS BOX ON THE PAGE", font, width * 0.25,
       Value(), Value(), 2);
  call("PAGEEND");
  call("PRINTEND");
  send(font, "End");

  const xbtest::PrintedPdf pdf = xbtest::printedPdf("Alignment");
  ASSERT_TRUE(pdf.found());
  const xbtest::PdfImage page = pdf.page(1, 40);
  EXPECT_GT(page.dark(0.2, 0.09, 0.5, 0.13), 10);
  EXPECT_EQ(page.dark(0.505, 0.09, 1, 0.13), 0);
  EXPECT_GT(page.dark(0, 0.19, 0.1, 0.23), 10);
  EXPECT_GT(page.dark(0.5, 0.29, 0.75, 0.33), 10);
  EXPECT_EQ(page.dark(0, 0.29, 0.495, 0.33), 0);
  EXPECT_EQ(page.dark(0.755, 0.29, 1, 0.33), 0);
}

// The messages the report engine sends its device, by name, as it sends
// them: measures, a landscape page, fitted text, a filled area.
TEST_F(Printing, AnswersTheReportEnginesDeviceMessages) {
  const Value device = call("PRINTBEGIN", "Report device", false, false);
  ASSERT_NE(send(device, "hDC").asInt(), 0);
  EXPECT_EQ(send(device, "hDCOut").asInt(), send(device, "hDC").asInt());
  EXPECT_EQ(send(device, "cDocument").asString(), "Report device");
  EXPECT_FALSE(send(device, "lMeta").asLogical());
  EXPECT_EQ(send(device, "nLogPixelX").asInt(), GetDeviceCaps(dcOf(send(device, "hDC")), LOGPIXELSX));
  EXPECT_EQ(send(device, "GetOrientation").asInt(), 1);
  const int64_t portraitWidth = send(device, "nHorzRes").asInt();
  send(device, "SetLandscape");
  EXPECT_EQ(send(device, "GetOrientation").asInt(), 2);
  EXPECT_EQ(send(device, "nVertRes").asInt(), portraitWidth);
  EXPECT_EQ(send(device, "hDCOut").asInt(), send(device, "hDC").asInt()) << "output follows the new context";

  const Value font = newObject("TFONT", {"Arial", 0, -10, false, false, Value(), Value(), Value(), Value(), Value(),
                                         Value(), Value(), Value(), Value(), Value(), device});
  const int64_t shortWidth = send(device, "GetTextWidth", "Total", font).asInt();
  EXPECT_GT(shortWidth, 0);
  EXPECT_GT(send(device, "GetTextWidth", "Grand total", font).asInt(), shortWidth);
  EXPECT_EQ(send(device, "GetTextHeight", "Total", font).asInt(), send(font, "nHeight").asInt());
  EXPECT_EQ(send(device, "oFont").asObject(), font.asObject()) << "a measured font becomes the job's";
  EXPECT_EQ(send(font, "nCount").asInt(), 2) << "the job is one more user of it";

  const Value black = newObject("TBRUSH", {Value(), 0});
  send(device, "StartPage");
  const Value area = send(device, "Inch2Pix", 1, 1), corner = send(device, "Cmtr2Pix", 5.08, 5.08);
  send(device, "FillRect",
       Value::array({area.asArray()->items[0], area.asArray()->items[1], corner.asArray()->items[0],
                     corner.asArray()->items[1]}),
       black);
  send(device, "Say", 10, 10, "Report line", font, 2000, 0, 1, 0);
  send(device, "EndPage");
  send(device, "End");
  send(black, "End");
  EXPECT_EQ(call("PRNGETORIENTATION").asInt(), 1) << "the end restores the orientation";
  // The job's end let its use of the font go: the caller's stays.
  EXPECT_EQ(send(font, "nCount").asInt(), 1);
  EXPECT_NE(send(font, "hFont").asInt(), 0);
  send(font, "End");
  EXPECT_EQ(send(font, "nCount").asInt(), 0);

  const xbtest::PrintedPdf pdf = xbtest::printedPdf("Report device");
  ASSERT_TRUE(pdf.found());
  const auto [width, height] = pdf.pageSize();
  EXPECT_GT(width, height);
  EXPECT_NE(pdf.text().find("Report line"), std::string::npos);
  // One inch to two inches on a page 11.69 by 8.27 inches, turned.
  const xbtest::PdfImage page = pdf.page(1, 30);
  ASSERT_GT(page.width, page.height);
  const int square = page.dark(1.1 / 11.69, 1.1 / 8.27, 1.9 / 11.69, 1.9 / 8.27);
  EXPECT_GT(square, 0);
  EXPECT_EQ(square, page.dark(1.1 / 11.69, 1.1 / 8.27, 1.9 / 11.69, 1.9 / 8.27, 256));
  EXPECT_EQ(page.dark(2.1 / 11.69, 1.1 / 8.27, 4 / 11.69, 1.9 / 8.27), 0);
}

TEST_F(Printing, UnitsConvertAndClampAtTheOffset) {
  const Value job = call("PRINTBEGIN", "Units", false, false);
  ASSERT_NE(send(job, "hDC").asInt(), 0);
  const double res = send(job, "nHorzRes").asDouble(), size = send(job, "nHorzSize").asDouble();
  Value row = 1, col = 2;
  const Value p = send(job, "Cmtr2Pix", byRef(row), byRef(col));
  EXPECT_DOUBLE_EQ(col.asDouble(), 20 * res / size);
  EXPECT_DOUBLE_EQ(p.asArray()->items[1].asDouble(), col.asDouble());
  const Value inch = send(job, "Inch2Pix", 1, 1);
  EXPECT_NEAR(inch.asArray()->items[1].asDouble(), send(job, "nLogPixelX").asDouble(), 4);
  // With an offset, the page's corner stays at 0.
  send(job, "_nXOffset", 50);
  send(job, "_nYOffset", 50);
  const Value corner = send(job, "Mmtr2Pix", 0, 0);
  EXPECT_EQ(corner.asArray()->items[0].asDouble(), 0);
  EXPECT_EQ(corner.asArray()->items[1].asDouble(), 0);
  const Value mm = send(job, "Pix2Mmtr", send(job, "nLogPixelX"), send(job, "nLogPixelY"));
  EXPECT_DOUBLE_EQ(mm.asArray()->items[0].asDouble(), 25.4);
  send(job, "End");
}

TEST_F(Printing, PreviewJobRecordsOnePageFilePerPageAndErasesThemAtTheEnd) {
  const Value job = call("PRINTBEGIN", "Preview pages", false, true);
  ASSERT_NE(send(job, "hDC").asInt(), 0);
  EXPECT_TRUE(send(job, "lMeta").asLogical());
  char temp[MAX_PATH] = {};
  GetEnvironmentVariableA("TEMP", temp, MAX_PATH);
  std::string folder = temp;
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  EXPECT_EQ(send(job, "cDir").asString(), folder);

  // Two pages at once: two names, even within one millisecond.
  call("PAGEBEGIN");
  send(job, "Say", 100, 100, "First preview page");
  send(job, "Box", 200, 200, 600, 900);
  call("PAGEEND");
  call("PAGEBEGIN");
  call("PAGEEND");
  const ArrayData* files = send(job, "aMeta").asArray();
  ASSERT_EQ(files->items.size(), 2u);
  const std::string first = files->items[0].asString(), second = files->items[1].asString();
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind(folder + "\\", 0), 0u) << first;
  EXPECT_EQ(first.substr(first.size() - 4), ".emf");

  // A page file is the printer page in 0.01 mm, described by the document.
  HENHMETAFILE emf = GetEnhMetaFileA(first.c_str());
  ASSERT_NE(emf, nullptr);
  ENHMETAHEADER header{};
  GetEnhMetaFileHeader(emf, sizeof header, &header);
  EXPECT_EQ(header.rclFrame.right, send(job, "nHorzSize").asInt() * 100);
  EXPECT_EQ(header.rclFrame.bottom, send(job, "nVertSize").asInt() * 100);
  wchar_t description[64] = {};
  GetEnhMetaFileDescriptionW(emf, 64, description);
  EXPECT_STREQ(description, L"Preview pages");
  DeleteEnhMetaFile(emf);

  send(job, "End");
  EXPECT_EQ(GetFileAttributesA(first.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA(second.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(send(job, "aMeta").asArray()->items.size(), 0u);
  EXPECT_EQ(send(job, "hDCOut").asInt(), 0);
  EXPECT_EQ(send(job, "hDC").asInt(), 0);

  // A previewing job with no page has nothing to show: PRINTEND ends it.
  const Value empty = call("PRINTBEGIN", "Empty preview", false, true);
  ASSERT_NE(send(empty, "hDC").asInt(), 0);
  call("PRINTEND");
  EXPECT_EQ(send(empty, "hDC").asInt(), 0);
}

// PRINTEND shows a previewing job's pages; closing the preview ends the job.
TEST_F(Printing, PrintEndShowsThePreviewWhoseCloseEndsTheJob) {
  const Value job = call("PRINTBEGIN", "Shown preview", false, true);
  call("PAGEBEGIN");
  send(job, "Say", 100, 100, "Shown");
  call("PAGEEND");
  const std::string file = send(job, "aMeta").asArray()->items[0].asString();
  bool shown = false;
  xbtest::playSteps({[&] {
                      xbtest::pumpFor(std::chrono::milliseconds(200));
                      HWND h = FindWindowA(nullptr, "Shown preview");
                      shown = h != nullptr;
                      if (h) SendMessageA(h, WM_CLOSE, 0, 0);
                    }},
                    [&] { call("PRINTEND"); });
  xb::native::loopState().mainWindow = nullptr;
  EXPECT_TRUE(shown);
  EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(send(job, "hDC").asInt(), 0);
}

TEST_F(Printing, EndRestoresTheOrientationOfTheStart) {
  const Value job = call("PRINTBEGIN", "Orientation", false, true);
  EXPECT_EQ(send(job, "nOrient").asInt(), 1);
  send(job, "SetLandscape");
  EXPECT_TRUE(send(job, "lModified").asLogical());
  EXPECT_GT(send(job, "nHorzRes").asInt(), send(job, "nVertRes").asInt());
  send(job, "End");
  EXPECT_EQ(call("PRNGETORIENTATION").asInt(), 1);
}

// Whether the printed page of the document is `width` x `height` points
// (A4 595 x 842, A5 420 x 595), to a point or two.
void expectPrintedSize(const std::string& document, double width, double height) {
  const xbtest::PrintedPdf pdf = xbtest::printedPdf(document);
  ASSERT_TRUE(pdf.found()) << document;
  const auto [w, h] = pdf.pageSize();
  EXPECT_NEAR(w, width, 2) << document;
  EXPECT_NEAR(h, height, 2) << document;
}

// A job on a printer named by the program (Quarto, A5) prints there with
// that printer's settings, also after a change that makes its device
// context again; the shared settings stay the default printer's, so a
// default job after it prints A4 on PDF.
TEST_F(Printing, ANamedPrinterKeepsItsJobAndLeavesTheSharedSettings) {
  struct Case {
    const char* document;
    const char* change;  // the setting made before the first page
    double width, height;
  };
  const Case cases[] = {{"Quarto copies", "SetCopies", 420, 595}, {"Quarto landscape", "SetLandscape", 595, 420}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const Value job = call("PRINTBEGIN", c.document, false, false, "Quarto");
    ASSERT_NE(send(job, "hDC").asInt(), 0);
    EXPECT_EQ(send(job, "cModel").asString().substr(0, 7), "Quarto,");
    c.change == std::string("SetCopies") ? send(job, "SetCopies", 1) : send(job, "SetLandscape");
    EXPECT_TRUE(send(job, "lModified").asLogical());
    EXPECT_EQ(send(job, "GetModel").asString(), "Quarto");
    call("PAGEBEGIN");
    send(job, "Say", 100, 100, c.document);
    call("PAGEEND");
    call("PRINTEND");
    expectPrintedSize(c.document, c.width, c.height);
    EXPECT_EQ(call("PRNGETNAME").asString(), "PDF");
    EXPECT_EQ(call("PRNGETORIENTATION").asInt(), 1);
  }
  const Value job = call("PRINTBEGIN", "Default after Quarto", false, false);
  EXPECT_EQ(send(job, "GetModel").asString(), "PDF");
  call("PAGEBEGIN");
  send(job, "Say", 100, 100, "Default");
  call("PAGEEND");
  call("PRINTEND");
  expectPrintedSize("Default after Quarto", 595, 842);
  // The named printer's own device context (148 mm wide), the shared
  // settings untouched.
  const Value dc = call("PRINTERDCFROMNAME", "Quarto");
  ASSERT_NE(dc.asInt(), 0);
  EXPECT_NEAR(GetDeviceCaps(dcOf(dc), PHYSICALWIDTH) * 25.4 / GetDeviceCaps(dcOf(dc), LOGPIXELSX), 148, 1);
  DeleteDC(dcOf(dc));
  EXPECT_EQ(call("PRNGETNAME").asString(), "PDF");
}

// The end of a printed job ends its document once and makes no device
// context again to restore the orientation.
TEST_F(Printing, TheEndEndsTheDocumentOnce) {
  const Value job = call("PRINTBEGIN", "Ended once", false, false);
  call("PAGEBEGIN");
  send(job, "Say", 100, 100, "Ended once");
  call("PAGEEND");
  send(job, "End");
  EXPECT_FALSE(send(job, "lModified").asLogical()) << "the end made a device context again";
  EXPECT_FALSE(send(job, "lStarted").asLogical());
  EXPECT_EQ(send(job, "hDC").asInt(), 0);
  EXPECT_EQ(xbtest::printedPdf("Ended once").pages(), 1);
}

// A document the printer does not take (here: its DC is busy with another
// document) is said once, and the job's pages go nowhere.
TEST_F(Printing, ADocumentThePrinterRefusesIsSaid) {
  const Value job = call("PRINTBEGIN", "Refused job", false, false);
  const Value dc = send(job, "hDC");
  ASSERT_GT(call("STARTDOC", dc, "Busy").asInt(), 0);
  xbtest::DialogAnswerer refused(L"Printer object Error", IDOK);
  for (int page = 0; page < 2; ++page) {
    call("PAGEBEGIN");
    send(job, "Say", 100, 100, "Refused");
    call("PAGEEND");
  }
  ASSERT_EQ(refused.answered().size(), 1u);
  EXPECT_EQ(refused.answered()[0].text, L"The printer did not take the document \"Refused job\".");
  call("ABORTDOC", dc);
  call("PRINTEND");
  EXPECT_FALSE(xbtest::printedPdf("Refused job").found());
}

TEST_F(Printing, PrintBeginPicksTheModelByNumberOrName) {
  for (const Value& model : {Value(1), Value("pdf"), Value("DF")}) {
    const Value job = call("PRINTBEGIN", "Model", false, false, model);
    EXPECT_NE(send(job, "hDC").asInt(), 0) << model.isNumber();
    EXPECT_EQ(send(job, "cModel").asString(), "PDF,wineps.drv,CUPS:PDF");
    call("PRINTEND");
  }
  // No such printer: the print dialog; cancelled, the job draws nothing.
  xbtest::DialogAnswerer cancel(L"Print", IDCANCEL);
  const Value job = call("PRINTBEGIN", "Model", false, false, "Unknown printer");
  EXPECT_EQ(send(job, "hDC").asInt(), 0);
  EXPECT_EQ(cancel.answered().size(), 1u);
  send(job, "Say", 10, 10, "nothing");
  call("PRINTEND");
}

TEST_F(Printing, PrintBeginSaysWhenTheNamedPrinterCannotBeOpened) {
  WriteProfileStringA("Devices", "Ghost printer", "wineps.drv,CUPS:Ghost");
  xbtest::DialogAnswerer stop(L"Printer object Error", IDOK);
  const Value job = call("PRINTBEGIN", "Ghost", false, false, "Ghost printer");
  WriteProfileStringA("Devices", "Ghost printer", nullptr);
  EXPECT_EQ(send(job, "hDC").asInt(), 0);
  ASSERT_EQ(stop.answered().size(), 1u);
  EXPECT_NE(stop.answered()[0].text.find(L"Ghost printer"), std::wstring::npos);
  call("PRINTEND");
}

// A picture file played over the whole page: an enhanced metafile whose
// frame is the page, black in its top left quarter.
TEST_F(Printing, ImportedMetafileCoversThePage) {
  const Value job = call("PRINTBEGIN", "Imported picture", false, false);
  const HDC printer = dcOf(send(job, "hDC"));
  ASSERT_NE(printer, nullptr);
  const std::string file = (std::filesystem::temp_directory_path() / "printer_quarter.emf").string();
  const int w = GetDeviceCaps(printer, HORZRES), h = GetDeviceCaps(printer, VERTRES);
  const RECT frame{0, 0, GetDeviceCaps(printer, HORZSIZE) * 100, GetDeviceCaps(printer, VERTSIZE) * 100};
  HDC recording = CreateEnhMetaFileA(printer, file.c_str(), &frame, nullptr);
  const RECT quarter{0, 0, w / 2, h / 2};
  FillRect(recording, &quarter, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  DeleteEnhMetaFile(CloseEnhMetaFile(recording));

  call("PAGEBEGIN");
  send(job, "ImportWMF", file);
  send(job, "ImportWMF", file + ".missing");
  call("PAGEEND");
  call("PRINTEND");
  DeleteFileA(file.c_str());

  const xbtest::PrintedPdf pdf = xbtest::printedPdf("Imported picture");
  ASSERT_TRUE(pdf.found());
  const xbtest::PdfImage page = pdf.page(1, 20);
  const int black = page.dark(0.02, 0.02, 0.48, 0.48);
  EXPECT_GT(black, 0);
  EXPECT_EQ(black, page.dark(0.02, 0.02, 0.48, 0.48, 256));
  EXPECT_EQ(page.dark(0.52, 0, 1, 1), 0);
  EXPECT_EQ(page.dark(0, 0.52, 1, 1), 0);
}

// The settings nothing in the library changes, read back through the
// record's device mode: collate, duplex and copies; the page range and the
// selection flag of the record; freed, the record is set up afresh from the
// default printer.
TEST_F(Printing, CollateDuplexAndCopiesReadBackThroughTheDeviceMode) {
  EXPECT_TRUE(call("PRNSETCOLLATE", true).asLogical());
  EXPECT_TRUE(call("PRNGETCOLLATE").asLogical());
  call("PRNSETCOLLATE", false);
  EXPECT_FALSE(call("PRNGETCOLLATE").asLogical());
  const int64_t duplex = call("PRNDUPLEX", DMDUP_VERTICAL).asInt();
  EXPECT_EQ(call("PRNDUPLEX").asInt(), DMDUP_VERTICAL);
  EXPECT_EQ(call("PRNDUPLEX", duplex).asInt(), DMDUP_VERTICAL) << "the mode before the call";
  call("PRNSETCOPIES", 3);
  EXPECT_EQ(call("PRNGETCOPIES").asInt(), 3);
  // What a device context of the record takes.
  const Value dc = call("GETPRINTDEFAULT", 0);
  ASSERT_NE(dc.asInt(), 0);
  DeleteDC(dcOf(dc));

  const Value pages = call("PRNGETPAGES");
  EXPECT_EQ(pages.asArray()->items.at(0).asInt(), 1);
  EXPECT_EQ(pages.asArray()->items.at(1).asInt(), 1);
  EXPECT_FALSE(call("PRNGETSELECTION").asLogical());

  call("PRINTEREND");
  EXPECT_EQ(call("PRNGETCOPIES").asInt(), 1);
  EXPECT_EQ(call("PRNGETNAME").asString(), "PDF");
}

// The spooler's status word: the PDF queue is there and idle; a queue that
// does not exist is not available.
TEST_F(Printing, TheStatusOfAQueue) {
  EXPECT_EQ(call("PRNSTATUS", "PDF").asInt(), 0);
  EXPECT_EQ(call("PRNSTATUS", "No such printer").asInt(), PRINTER_STATUS_NOT_AVAILABLE);
}

// A started document given up reaches no PDF; the driver answers its
// escapes: which ones it has, its technology, data passed through (ten
// bytes at most) and its fonts.
TEST_F(Printing, EscapesFontsAndAnAbortedDocument) {
  const Value dc = call("GETPRINTDEFAULT", 0);
  ASSERT_NE(dc.asInt(), 0);
  const int query = PASSTHROUGH;
  EXPECT_GT(call("PRNESCAPE", dc, QUERYESCSUPPORT, std::string(reinterpret_cast<const char*>(&query), sizeof query))
                .asInt(),
            0);
  Value technology;
  EXPECT_GT(call("PRNESCAPE", dc, GETTECHNOLOGY, std::string(20, ' '), byRef(technology)).asInt(), 0);
  EXPECT_EQ(technology.asString().substr(0, 10), "PostScript");
  EXPECT_EQ(call("PRNFONTFAMILIES", dc).asInt(), 0);
  EXPECT_EQ(call("PRNFONTFAMILIES", dc, "No such face at all").asInt(), 1);

  EXPECT_GT(call("STARTDOC", dc, "Given up").asInt(), 0);
  call("STARTPAGE", dc);
  TextOutA(dcOf(dc), 100, 100, "given up", 8);
  EXPECT_TRUE(call("PRNPASSTHROUGH", dc, "%comment\n").asLogical());
  EXPECT_FALSE(call("PRNPASSTHROUGH", dc, "%comment 11").asLogical()) << "more than ten bytes";
  call("ABORTDOC", dc);
  DeleteDC(dcOf(dc));
  EXPECT_FALSE(xbtest::printedPdf("Given up").found());
}

// Device capabilities through the driver library the printer's "devices"
// entry names: this printer's driver has no such entry point, which is
// said; a printer without an entry gives 0 and says nothing.
TEST_F(Printing, DeviceCapabilitiesThroughTheDriverLibrary) {
  char entry[64] = {};
  GetProfileStringA("devices", "PDF", "", entry, sizeof entry);
  ASSERT_NE(std::string(entry).find(','), std::string::npos) << entry;
  Value papers;
  {
    xbtest::DialogAnswerer attention(L"Attention", IDOK);
    EXPECT_EQ(call("PRNDEVCAPS", "PDF", DC_PAPERS, byRef(papers)).asInt(), 0);
    ASSERT_EQ(attention.answered().size(), 1u);
    EXPECT_EQ(attention.answered()[0].text, L"DeviceCapabilities not supported by this driver") << entry;
  }
  EXPECT_EQ(call("PRNDEVCAPS", "No such printer", DC_PAPERS, byRef(papers)).asInt(), 0);
}

// Raw printer data goes to the printer as it is: PostScript for this one.
// A page recording takes none, and says so.
TEST_F(Printing, RawDataReachesThePrinterOrIsRefusedAloud) {
  const std::string raw = (std::filesystem::temp_directory_path() / "printer_raw.ps").string();
  std::ofstream(raw) << "gsave /Helvetica findfont 30 scalefont setfont 100 100 moveto (RAWPOSTSCRIPT) show grestore\n";
  const Value job = call("PRINTBEGIN", "Raw data", false, false);
  call("PAGEBEGIN");
  send(job, "Say", 100, 100, "Cooked text");
  EXPECT_TRUE(send(job, "ImportRAW", raw).asLogical());
  call("PAGEEND");
  call("PRINTEND");
  const xbtest::PrintedPdf pdf = xbtest::printedPdf("Raw data");
  ASSERT_TRUE(pdf.found());
  EXPECT_NE(pdf.text().find("RAWPOSTSCRIPT"), std::string::npos) << pdf.text();

  const Value preview = call("PRINTBEGIN", "Raw preview", false, true);
  call("PAGEBEGIN");
  xbtest::DialogAnswerer alert(L"Printer object Error", IDOK);
  EXPECT_FALSE(send(preview, "ImportRAW", raw).asLogical());
  EXPECT_EQ(alert.answered().size(), 1u);
  EXPECT_FALSE(call("IMPORTRAWFILE", send(preview, "hDC"), raw + ".missing").asLogical());
  call("PAGEEND");
  send(preview, "End");
}

}  // namespace
