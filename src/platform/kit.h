// The graphics kit: the only door from the program to the machine.
//
// Screen: two pages of 800 x 600 bytes, each byte a palette index. Drawing goes
// to the drawing page (SetActivePage); the user sees the shown page (ShowPage).
// Every drawing call is clipped to the clip rectangle (SetClip, upper bounds
// exclusive) and to the screen. Rectangles given by two corners include both.
//
// Extended memory: numbered blocks of bytes (handles > 0). A bad handle, or a
// rectangle too large for its block, is a fatal error with a clear message,
// never undefined behaviour.
//
// Input: the mouse position and buttons follow at every input call
// (MousePoll, MouseButtons, the key, shift-state and clock calls) and hold
// still in between; keys wait in a keyboard buffer and are read one at
// a time. A polling loop calls AwaitInput once a pass: it sleeps there until
// something happens or the loop's next deadline, so a waiting program leaves
// the processor alone, and the machine is asked there, once a pass; the input
// calls of the pass hand on what it brought. What is drawn on the shown page
// reaches the window at ShowPage, or else when the pass ends. A loop that
// never calls AwaitInput still works and does not burn a core: its input calls
// ask the machine, present what changed and, after many of them, sleep briefly.
//
// All of it runs on a Backend (kit_backend.h): a real window or a headless,
// scripted one. KitStart must be called before anything else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture_codecs.h"

constexpr int kScreenW = 800;
constexpr int kScreenH = 600;

class Backend;
struct Canvas;

// Start the kit on a backend (not owned). noXms makes XmsPresent answer 0.
void KitStart(Backend* backend, bool noXms);
// Release everything; the kit must be started again before further use.
void KitStop();
// Ends the program with a clear message on standard error (exit status 3):
// for faults of the program itself, such as a bad block handle.
[[noreturn]] void KitFatal(const std::string& message);

// --- video -----------------------------------------------------------------
// Opens the 800 x 600 x 256 screen. Returns false after printing the text-mode
// message ("VESA not supported") on standard output and the real cause on
// standard error; the caller then ends the program.
bool SetVideoMode(int bitsPerPixel);
void RestoreTextMode();
void SetActivePage(int page);          // 0 or 1: later drawing goes there
// Shows that page: it reaches the window within one display refresh, with
// whatever is drawn on it until then.
void ShowPage(int page);
// Makes page `to` a copy of page `from`, copying only the parts in which the
// two can differ: what was drawn on either since the window last showed it.
void CopyPage(int from, int to);
int ActiveDrawPage();
int ShownPage();

// --- drawing (on the drawing page, clipped) -------------------------------
void SetClip(int x1, int y1, int x2, int y2);  // x2, y2 exclusive
void ClearClipArea(int colour);
void FillBox(int x1, int y1, int x2, int y2, int colour);
void DrawBox(int x1, int y1, int x2, int y2, int colour);
// pattern: 16-bit on/off mask, bit 15 for the first pixel, repeating; -1 solid.
void DrawLine(int x1, int y1, int x2, int y2, int colour, int pattern);
// The solid lines DrawLine(x1 + t, y1, x2 + t, y2) (shiftX) or
// DrawLine(x1, y1 + t, x2, y2 + t) for t = from .. to, drawn in one pass: a
// line several pixels thick.
void DrawShiftedLines(int x1, int y1, int x2, int y2, int colour, bool shiftX, int from, int to);
void SetPixel(int x, int y, int colour);
int GetPixel(int x, int y);            // drawing page; -1 outside the screen
// 8 x 16 character cells; a negative colour leaves those pixels as they are.
void DrawText(int x, int y, const std::string& text, int fg, int bg);
// The drawing page as a canvas (platform/canvas.h) with the clip as it is now:
// what is drawn on it is on the page, marked for the window like the calls
// above. It holds until the drawing page or the clip changes.
Canvas DrawingCanvas();

// Image arrays: [0] = width - 1, [1] = height - 1, then the pixels row by row,
// two per element, low byte first. GetImage grows the array when it is short.
void GetImage(int x1, int y1, int x2, int y2, std::vector<int16_t>& image);
void PutImage(int x, int y, const std::vector<int16_t>& image);
// Pixel rectangles held outside the kit, one byte a pixel, row by row.
// ReadPixels copies the rectangle (corners included, clipped to the screen)
// of the drawing page and gives its size; DrawPixels draws w x h of them with
// the top-left corner at (x, y), clipped.
void ReadPixels(int x1, int y1, int x2, int y2, int& w, int& h, std::vector<uint8_t>& pixels);
void DrawPixels(int x, int y, int w, int h, const uint8_t* pixels);

// --- extended memory -------------------------------------------------------
int XmsPresent();                      // -1 present, 0 absent
int XmsAlloc(int32_t bytes);           // block of (bytes \ 1024) + 1 KB
void XmsFree(int handle);              // 0 and already-free handles are ignored
int32_t XmsBlockSize(int handle);      // bytes, 0 for no block
int XmsBlocksInUse();
// Copies the rectangle (corners included, clipped to the screen) from the
// drawing page into the block and remembers its size and place.
void SaveRectToXms(int x1, int y1, int x2, int y2, int handle);
// Draws a saved rectangle with its top-left corner at (x, y), clipped.
void RestoreRectFromXms(int x, int y, int handle);

// --- palette ---------------------------------------------------------------
void SetPaletteEntry(int index, int red, int green, int blue);  // 0..63 each
void GetPaletteEntry(int index, int& red, int& green, int& blue);
// Palette text files: 256 lines of red, green, blue. Both return false with a
// message in error when the file cannot be written or read; a file that is
// short or holds non-numbers leaves the palette unchanged.
bool SavePaletteText(const std::string& file, std::string* error = nullptr);
bool LoadPaletteText(const std::string& file, std::string* error = nullptr);
// The text SavePaletteText writes, for the current palette (for a given one:
// platform/picture_codecs.h).
std::vector<uint8_t> EncodePaletteText();

// --- pictures --------------------------------------------------------------
// Writes the whole drawing page as an 800 x 600 8-bit BMP (481,078 bytes)
// with the one safe writer (platform/safe_files.h).
bool ExportBmp(const std::string& file, std::string* error = nullptr);
// The bytes ExportBmp writes for the drawing page and the current palette.
std::vector<uint8_t> DrawingPageBmp();
// Draws a BMP at (x, y) on the drawing page and loads its colour table into the
// palette. On an unreadable picture returns false with the message
// ("Unknown type.", "Bit type not supported", or a short description). A file
// larger than kMaxPictureBytes is refused without being read.
bool ImportImage(const std::string& file, int x, int y, std::string* error = nullptr);
// Draws a 24- or 32-bit picture at (x, y), every pixel as the palette entry
// nearest its colour; the palette stays as it is. False with the message for
// any other picture.
bool ImportTrueColourImage(const std::vector<uint8_t>& bytes, int x, int y,
                           std::string* error = nullptr);
// The same for a picture already in memory; safe for any bytes.
bool ImportImageBytes(const std::vector<uint8_t>& bytes, int x, int y,
                      std::string* error = nullptr);

// --- mouse -----------------------------------------------------------------
void MousePoll();
int MouseX();
int MouseY();
int MouseButtons();                    // bit 1 left, bit 2 right
// The pointer is an overlay of the shown page, never part of a page. A pointer
// hidden since the last input call still appears on a page ShowPage shows:
// the program hides it only while it draws.
void MouseShow();
void MouseHide();
bool MouseShown();
void MouseSetPos(int x, int y);
void MouseLimit(int x1, int y1, int x2, int y2);
// Wheel notches turned since the last call, then forgotten: down positive
// (towards the user), right positive (a tilting wheel or a touch pad).
void MouseWheel(int& right, int& down);

// --- keyboard, clock, sound ------------------------------------------------
// -1 when no key waits; else the character code, or 1000 + scan code.
int ReadKey();
bool KeyWaiting();
// Bit 0 (1) right Shift, bit 1 (2) left Shift, bit 2 (4) Ctrl, while held.
int KeyShiftState();
// The shift state as it was when the key ReadKey last gave was pressed: Shift
// let go before a key is read (keys typed ahead, a quick press and release
// arriving together) still counts for that key.
int ShiftStateOfLastKey();
double ClockSeconds();                 // monotonic seconds (program time)
// Once a pass of a polling loop, before its input calls: shows what was drawn,
// then waits until input arrives or ClockSeconds reaches `until` (negative:
// no deadline). Returns at once when input came or a picture changed since
// the last call, so the loop looks again before it sleeps. Input is taken
// only by the input calls that follow; without a window (the replay runner)
// it returns at once and costs no program time.
void AwaitInput(double until = -1);
void Beep();

// --- window ----------------------------------------------------------------
// The window's title; set before the screen opens, it is used when it opens.
void SetWindowTitle(const std::string& title);
std::string WindowTitle();

// --- pages for tests and the replay runner ---------------------------------
const uint8_t* PagePixels(int page);   // 800 * 600 bytes
void KitPalette(uint8_t out[256][3]);
