// The fields of every record type of the timeline data file: record type,
// field id, stored value kind, first and last format version. A field is
// stored in files whose version lies in [first, last]; a last version below
// the current one marks a retired field, read from older files only.
// Enumerations are stored as 32-bit integers.
#include "kvnlib/records/RecordSchema.h"

namespace {

using K = FieldKind;

constexpr FieldDef kFields[] = {
    // Record type 1
    {1, 1, K::Text, 258, 369},              // Retired: the event's title; read into event property 4 (Event).
    {1, 2, K::Text, 258, 369},              // Retired: the event's place; read into property 5 (Place).
    {1, 3, K::Text, 258, 369},              // Retired: the event's notes; read into property 6 (Notes).
    {1, 4, K::Text, 258, 369},              // Retired: the event's source; read into property 7 (Source).
    {1, 5, K::Date, 258, 295},              // Retired: the event's start date. Files below 268 hold it as a packed YYYYMMDD ...
    {1, 6, K::Date, 258, 295},              // Retired: the event's end date, stored like field 5.
    {1, 13, K::Int32, 260, 408},            // Written as -1; no reader uses it.
    {1, 14, K::Int32, 260, 408},            // Written as -1; no reader uses it.
    {1, 15, K::Int32, 260, 408},            // Written as -1; no reader uses it.
    {1, 17, K::Int32, 260, 408},            // Written as -1; no reader uses it.
    {1, 18, K::Int32, 260, 408},            // Written as -1; no reader uses it.
    {1, 19, K::Int32, 260, 370},            // Retired; no reader uses it.
    {1, 20, K::Int32, 260, 408},            // Written as -1; no reader uses it.
    {1, 74, K::Int32, 266, 368},            // Retired: file id (categories) of the event's category; the reader sets ...
    {1, 97, K::UInt32, 271, 408},           // The event's state bits (cEVENT::GetState); read back with cEVENT::SetState. ...
    {1, 98, K::UInt32, 272, 408},           // Chain head of the event's bar event records (record type 12), one per chart ...
    {1, 178, K::Text, 295, 369},            // Retired; no reader uses it.
    {1, 179, K::Text, 295, 369},            // Retired; no reader uses it.
    {1, 180, K::Text, 295, 369},            // Retired; no reader uses it.
    {1, 181, K::DateTime, 296, 408},        // The start date-time of the event record (EventRecordStartDate) as low date ...
    {1, 182, K::DateTime, 296, 408},        // The end date-time (EventRecordEndDate), stored like field 181; read back as ...
    {1, 192, K::UInt32, 305, 408},          // Chain head of the event's attachment records (record type 20); 0 empties the ...
    {1, 277, K::UInt32, 329, 408},          // Chain head of the event's flag event records (record type 38).
    {1, 295, K::UInt32, 337, 408},          // Chain head of the event's chronology event records (record type 12).
    {1, 309, K::UInt32, 339, 408},          // Chain head of the event's per-chart display setting records (record type 42).
    {1, 610, K::Text, 369, 369},            // Retired: the event's category name, read into property 9 from files of ...
    {1, 614, K::UInt32, 370, 408},          // Chain head of the event's user field value records (record type 64).
    {1, 659, K::UInt32, 372, 408},          // Chain head of the event's project event records (record type 1027).
    {1, 660, K::Text, 373, 408},            // The event's duration as text (CDateTimeDelta::Format); read back as the ...

    // Record type 2
    {2, 7, K::Text, 258, 408},              // header memo: the connector-flag text built by ...
    {2, 21, K::UInt32, 261, 408},           // chain head of record type 1 (event records)
    {2, 22, K::UInt32, 263, 408},           // chain head of record type 3 (colour records)
    {2, 24, K::UInt32, 263, 408},           // chain head of record type 5 (pen records)
    {2, 25, K::UInt32, 263, 408},           // chain head of record type 6 (node-type records)
    {2, 26, K::UInt32, 263, 408},           // chain head of record type 7 (caption-mask records); read from files up to ...
    {2, 27, K::UInt32, 263, 408},           // chain head of record type 8 (font records)
    {2, 71, K::UInt32, 265, 408},           // chain head of record type 9 (options record)
    {2, 72, K::UInt32, 266, 408},           // chain head of record type 10 (category records)
    {2, 113, K::UInt32, 274, 408},          // chain head of record type 13 (bar chart records)
    {2, 135, K::UInt32, 283, 408},          // chain head of record type 17 (chronology records)
    {2, 169, K::UInt32, 290, 408},          // offset of the one record of type 18 (printer settings record)
    {2, 187, K::UInt32, 297, 408},          // chain head of record type 19 (find-criterion record)
    {2, 201, K::UInt32, 306, 408},          // chain head of record type 21 (fill records)
    {2, 211, K::UInt32, 310, 408},          // chain head of record type 22 (shadow records)
    {2, 218, K::UInt32, 322, 408},          // chain head of record type 23 (chart records)
    {2, 241, K::UInt32, 327, 408},          // chain head of record type 33 (embedded image records)
    {2, 248, K::UInt32, 328, 408},          // chain head of record type 34 (slide records)
    {2, 278, K::UInt32, 329, 408},          // chain head of record type 35 (connector end shape records)
    {2, 279, K::UInt32, 329, 408},          // chain head of record type 36 (flag shape records)
    {2, 294, K::UInt32, 336, 408},          // chain head of record type 40 (flag chart records)
    {2, 307, K::UInt32, 338, 408},          // chain head of record type 41 (column records)
    {2, 594, K::Blob256, 359, 408},         // writer's name: the caller's text of at most 255 characters, zero-filled to ...
    {2, 595, K::UInt32, 359, 408},          // first writer number, taken from and returned to the caller (exchange record)
    {2, 596, K::UInt32, 359, 408},          // second writer number, as 595
    {2, 597, K::UInt32, 359, 408},          // third writer number, as 595
    {2, 603, K::Blob128, 362, 408},         // reserved block A: the caller's first reserved block (at most 128 bytes ...
    {2, 604, K::Blob128, 362, 408},         // reserved block B: the caller's second reserved block, as 603
    {2, 611, K::UInt32, 370, 408},          // chain head of record type 57 (event field description records)
    {2, 641, K::UInt32, 372, 408},          // chain head of record type 65 (project chart records)
    {2, 751, K::Text, 396, 408},            // column-map date format: the date-time format text of the caller's column map ...
    {2, 796, K::UInt32, 400, 408},          // chain head of record type 1033 (vertical chart records)

    // Record type 3
    {3, 8, K::UInt32, 265, 408},            // the colour, a COLORREF (0x00BBGGRR)
    {3, 42, K::UInt16, 267, 338},           // retired; no reader uses it

    // Record type 5
    {5, 9, K::UInt32, 280, 408},            // the pen's style code; readers take it only from files of version 312 and ...
    {5, 10, K::UInt32, 265, 312},           // retired: the pen's width in screen pixels, converted to inches on reading
    {5, 42, K::UInt16, 267, 338},           // retired; no reader uses it
    {5, 216, K::Double, 313, 408},          // the pen's width in inches

    // Record type 6
    {6, 11, K::Int32, 265, 408},            // the node type, a NODE_TYPE value
    {6, 42, K::UInt16, 267, 338},           // retired; no reader uses it

    // Record type 7
    {7, 12, K::Int32, 265, 408},            // The pooled caption mask; its 32 bits are taken unchanged as the unsigned ...
    {7, 42, K::UInt16, 267, 338},           // Retired; not read.

    // Record type 8
    {8, 28, K::Int32, 265, 408},            // lfHeight
    {8, 29, K::Int32, 265, 408},            // lfWidth
    {8, 30, K::Int32, 265, 408},            // lfEscapement
    {8, 31, K::Int32, 265, 408},            // lfOrientation
    {8, 32, K::Int32, 265, 408},            // lfWeight
    {8, 33, K::UInt8, 265, 408},            // lfItalic
    {8, 34, K::UInt8, 265, 408},            // lfUnderline
    {8, 35, K::UInt8, 265, 408},            // lfStrikeOut
    {8, 36, K::UInt8, 265, 408},            // lfCharSet
    {8, 37, K::UInt8, 265, 408},            // lfOutPrecision
    {8, 38, K::UInt8, 265, 408},            // lfClipPrecision
    {8, 39, K::UInt8, 265, 408},            // lfQuality
    {8, 40, K::UInt8, 265, 408},            // lfPitchAndFamily
    {8, 41, K::Text, 265, 408},             // lfFaceName: written as the characters up to the terminator; read back into ...
    {8, 42, K::UInt16, 267, 338},           // Retired; the writer sets 0, and the field is not stored in files of the ...

    // Record type 9
    {9, 43, K::Int32, 265, 408},            // File id (fonts): the first font of the options (title font).
    {9, 44, K::Int32, 265, 408},            // File id (fonts): the second font (footer font).
    {9, 45, K::Int32, 265, 408},            // File id (fonts): the third font (event caption font).
    {9, 46, K::Int32, 265, 408},            // File id (fonts): the fourth font.
    {9, 47, K::Int32, 265, 408},            // File id (colours): the first colour (title colour).
    {9, 48, K::Int32, 265, 408},            // File id (colours): the second colour (footer colour).
    {9, 49, K::Int32, 265, 408},            // File id (colours): the third colour (event caption text colour).
    {9, 50, K::Int32, 265, 408},            // File id (colours): the fourth colour.
    {9, 51, K::Int32, 265, 408},            // File id (colours): the fifth colour.
    {9, 52, K::Int32, 265, 408},            // File id (node types): the options' node type.
    {9, 53, K::Int32, 265, 408},            // File id (pen styles): the options' pen style.
    {9, 54, K::Int32, 265, 408},            // File id (32-bit values): the options' 32-bit value id. Only files up to 370 ...
    {9, 55, K::Text, 265, 408},             // The first text of the options.
    {9, 56, K::Text, 265, 284},             // Retired: older source of the first text; files up to 284 use it when field 55 ...
    {9, 57, K::Text, 265, 408},             // The second text of the options (the footer's default text).
    {9, 58, K::Text, 265, 284},             // Retired: older source of the second text; files up to 284 use it when field ...
    {9, 59, K::Int32, 265, 408},            // The first switch: the byte's value; read as on when the field holds 1.
    {9, 60, K::Int32, 265, 284},            // Retired: the first switch, used with field 56.
    {9, 61, K::Int32, 265, 408},            // The second switch (the footer is shown); read as on when the field holds 1.
    {9, 62, K::Int32, 265, 284},            // Retired: the second switch, used with field 58.
    {9, 63, K::Int32, 265, 291},            // Retired: the first date of the options as a packed YYYYMMDD integer (negative ...
    {9, 64, K::Int32, 265, 291},            // Retired: the second date, like field 63.
    {9, 65, K::Int32, 265, 408},            // The first integer of the options.
    {9, 66, K::Int32, 265, 408},            // The second integer of the options.
    {9, 67, K::Int32, 265, 408},            // The first byte switch (grid lines are shown): the byte's value; read as on ...
    {9, 68, K::Int32, 265, 408},            // The second byte switch; read as on when 1.
    {9, 69, K::Int32, 265, 408},            // The third integer of the options.
    {9, 70, K::Text, 265, 408},             // Always written as the empty text; no reader uses it.
    {9, 170, K::Date, 291, 408},            // The first date of the options: its low date holds the date, the high date is ...
    {9, 171, K::Date, 291, 408},            // The second date of the options, stored like field 170.

    // Record type 10
    {10, 42, K::UInt16, 267, 338},          // retired; no reader uses it
    {10, 73, K::Text, 266, 408},            // the category's name
    {10, 75, K::UInt32, 269, 408},          // written as 0 for every category; readers ignore it

    // Record type 11
    {11, 76, K::UInt32, 269, 342},          // Retired; not read.
    {11, 77, K::UInt32, 269, 342},          // Retired; not read.
    {11, 78, K::UInt32, 269, 342},          // Retired; not read.
    {11, 79, K::Int32, 269, 342},           // Retired; not read.
    {11, 80, K::Int32, 269, 342},           // Retired; not read.
    {11, 81, K::Int32, 269, 342},           // Retired; not read.
    {11, 82, K::Int32, 270, 342},           // Retired; not read.
    {11, 83, K::Int32, 270, 342},           // Retired; not read.
    {11, 84, K::Int32, 270, 342},           // Retired; not read.
    {11, 86, K::Int32, 270, 342},           // Retired; not read.
    {11, 87, K::Int32, 270, 342},           // Retired; not read.
    {11, 88, K::UInt8, 270, 342},           // Retired; not read.
    {11, 89, K::UInt8, 270, 342},           // Retired; not read.
    {11, 90, K::UInt8, 270, 342},           // Retired; not read.
    {11, 91, K::UInt8, 270, 342},           // Retired; not read.
    {11, 92, K::UInt8, 270, 342},           // Retired; not read.
    {11, 93, K::UInt8, 270, 342},           // Retired; not read.
    {11, 94, K::UInt8, 270, 342},           // Retired; not read.
    {11, 95, K::UInt8, 270, 342},           // Retired; not read.
    {11, 96, K::Text, 270, 342},            // Retired; not read.
    {11, 340, K::Int32, 344, 352},          // Retired; not read.
    {11, 341, K::UInt32, 344, 352},         // Retired; not read.

    // Record type 12
    {12, 13, K::Int32, 285, 305},           // Retired: file id (colours) of the node's fill colour; files up to 305 give ...
    {12, 14, K::Int32, 285, 408},           // File id (colours): the node's outline colour.
    {12, 15, K::Int32, 285, 408},           // File id (colours): the caption's text colour.
    {12, 17, K::Int32, 285, 408},           // File id (pen styles): the node's outline pen style.
    {12, 18, K::Int32, 285, 408},           // File id (node types): the node's shape; after reading, the shape is applied ...
    {12, 19, K::Int32, 285, 370},           // Retired: file id (32-bit values) of the caption mask.
    {12, 20, K::Int32, 285, 408},           // File id (fonts): the caption's font.
    {12, 99, K::BindingObj, 285, 408},      // The node's rectangle.
    {12, 100, K::BindingObj, 285, 408},     // The caption's rectangle.
    {12, 202, K::Int32, 306, 408},          // File id (fills): the node's fill.
    {12, 212, K::Int32, 311, 408},          // File id (shadows): the graphic event's shadow; older files: no shadow.
    {12, 312, K::Enum, 341, 408},           // The caption's alignment; older files derive it from the two rectangles.
    {12, 605, K::Enum, 363, 408},           // The caption's position relative to the node; older files: 31.
    {12, 617, K::Text, 371, 408},           // The caption parts in the text form; files from 371 to 382 hold the named text ...

    // Record type 13
    {13, 101, K::BindingObj, 285, 408},     // chart bounds
    {13, 102, K::BindingObj, 285, 408},     // outer-margin rectangle
    {13, 103, K::BindingObj, 285, 408},     // inner margin of the bar chart (reading resets it to 1/24 inch on every side)
    {13, 104, K::BindingObj, 285, 408},     // not written (stays unset) and not read
    {13, 105, K::BindingObj, 285, 408},     // not written (stays unset) and not read
    {13, 106, K::Date, 285, 360},           // requested timescale start (low date)
    {13, 107, K::Date, 285, 360},           // requested timescale end (low date)
    {13, 108, K::Int64, 285, 341},          // not read
    {13, 109, K::Bool, 285, 408},           // gridlines shown
    {13, 110, K::Int32, 285, 408},          // event positioning of the chart options (POSITION_EVENT_TYPE)
    {13, 111, K::Bool, 285, 408},           // interspersed groups of the chart options
    {13, 112, K::Double, 285, 341},         // axis frame pen width in pixels (older files)
    {13, 114, K::UInt32, 285, 408},         // head of the picture chain (record type 14)
    {13, 122, K::UInt32, 285, 408},         // head of the text-box chain (record type 15)
    {13, 124, K::UInt32, 285, 408},         // head of the title list (record type 16)
    {13, 125, K::UInt32, 285, 408},         // head of the footer list (record type 16)
    {13, 126, K::Enum, 285, 341},           // not read
    {13, 127, K::Double, 285, 408},         // written as 0.0; not read
    {13, 128, K::Text, 285, 408},           // string time format of the chart options; written, not read (reading sets ...
    {13, 129, K::UInt32, 285, 292},         // background colour (0xFF00FF reads as 0xFFFFFF)
    {13, 130, K::UInt32, 285, 292},         // not read
    {13, 131, K::UInt32, 285, 292},         // not read
    {13, 137, K::Bool, 287, 408},           // custom layout
    {13, 138, K::Bool, 288, 408},           // border shown
    {13, 139, K::Double, 289, 408},         // written as 0.0; not read
    {13, 140, K::Double, 289, 408},         // written as 0.0; not read
    {13, 172, K::Int32, 292, 408},          // file id of the background fill (fill map); in files 292-323 file id of the ...
    {13, 173, K::Int32, 292, 408},          // written as -1; in files 292-323 file id of the title fill colour (colour map)
    {13, 174, K::Bool, 293, 408},           // user fixed the timescale start date
    {13, 175, K::Bool, 293, 408},           // user fixed the timescale end date
    {13, 176, K::Int32, 294, 341},          // file id of the font of both axes (font map)
    {13, 177, K::Int32, 294, 341},          // file id of the font colour of both axes (colour map)
    {13, 236, K::UInt32, 323, 408},         // head of the legend chain
    {13, 331, K::UInt32, 342, 408},         // head of the axis chain (record type 43; main axis, then second axis)
    {13, 342, K::UInt32, 344, 408},         // written as 0; not read
    {13, 344, K::UInt32, 345, 408},         // head of the theme-style chain
    {13, 599, K::DateTime, 361, 408},       // requested timescale start
    {13, 600, K::DateTime, 361, 408},       // requested timescale end
    {13, 681, K::Bool, 379, 408},           // automatic timescale breaks; not read (reading switches them off)
    {13, 682, K::Bool, 379, 408},           // relative timescale
    {13, 683, K::Bool, 379, 408},           // relative events
    {13, 714, K::Bool, 381, 408},           // chart initialised
    {13, 721, K::Text, 385, 408},           // date-time format of event labels
    {13, 722, K::Bool, 386, 408},           // today line shown
    {13, 723, K::Int32, 386, 408},          // file id of the today line fill (fill map)
    {13, 724, K::Int32, 386, 408},          // file id of the today line colour (colour map)
    {13, 725, K::Int32, 386, 408},          // file id of the today line pen (pen map)
    {13, 730, K::Bool, 388, 408},           // 24-hour display
    {13, 731, K::Double, 389, 408},         // page margin left, inches
    {13, 732, K::Double, 389, 408},         // page margin top, inches
    {13, 733, K::Double, 389, 408},         // page margin right, inches
    {13, 734, K::Double, 389, 408},         // page margin bottom, inches
    {13, 735, K::Double, 389, 408},         // custom page width, inches
    {13, 736, K::Double, 389, 408},         // custom page height, inches
    {13, 737, K::Bool, 389, 408},           // landscape
    {13, 738, K::UInt32, 389, 408},         // paper code
    {13, 739, K::Bool, 389, 408},           // page gridlines shown
    {13, 740, K::Bool, 390, 408},           // bottom axis shown
    {13, 805, K::Bool, 406, 408},           // minimum-event-width flag

    // Record type 14
    {14, 115, K::Image, 275, 325},          // Retired: the picture's image file (path and two numbers); older files build ...
    {14, 116, K::BindingObj, 275, 408},     // The picture object's rectangle.
    {14, 117, K::BindingObj, 275, 408},     // The rectangle of the background image of the picture's node; the reader ...
    {14, 240, K::Int32, 326, 408},          // File id (fills): the node's fill, which carries the picture.
    {14, 578, K::Int32, 351, 408},          // File id (node types): the node's shape; older files: shape 3.
    {14, 579, K::Int32, 351, 408},          // File id (pen styles): the node's outline pen style.
    {14, 580, K::Int32, 351, 408},          // File id (colours): the node's outline colour.
    {14, 581, K::Int32, 351, 408},          // File id (shadows): the node's shadow.

    // Record type 15
    {15, 118, K::Int32, 276, 408},          // File id (fonts): the text's font.
    {15, 119, K::Int32, 276, 408},          // File id (colours): the text's colour.
    {15, 120, K::Text, 276, 408},           // The text as entered (before macro expansion).
    {15, 121, K::BindingObj, 276, 408},     // The text box's rectangle.
    {15, 203, K::Int32, 307, 408},          // File id (fills): the fill of the background node; older files: no fill.
    {15, 205, K::Int32, 308, 408},          // File id (node types): the shape of the background node; older files: shape 3.
    {15, 213, K::Int32, 311, 408},          // File id (shadows): the text box's shadow; older files: no shadow.
    {15, 214, K::Int32, 312, 408},          // File id (pen styles): the outline pen style of the background node; older ...
    {15, 215, K::Int32, 312, 408},          // File id (colours): the outline colour of the background node; older files ...
    {15, 311, K::Enum, 341, 408},           // The text's alignment; 0 reads as 16 (centre).

    // Record type 16
    {16, 123, K::Int32, 276, 408},          // the element: a position in a reference list (-1 when the member was not in ...

    // Record type 17
    {17, 132, K::UInt32, 285, 408},         // head of the text-box chain (record type 15)
    {17, 133, K::UInt32, 285, 408},         // head of the title list (record type 16)
    {17, 134, K::UInt32, 285, 408},         // head of the footer list (record type 16)
    {17, 136, K::UInt32, 285, 408},         // head of the column list (record type 16): event property ids of the columns ...
    {17, 714, K::Bool, 381, 408},           // chart initialised
    {17, 715, K::Bool, 382, 408},           // footer shown
    {17, 716, K::Bool, 382, 408},           // border shown
    {17, 721, K::Text, 388, 408},           // date-time format of event labels
    {17, 730, K::Bool, 389, 408},           // 24-hour display
    {17, 731, K::Double, 389, 408},         // page margin left, inches
    {17, 732, K::Double, 389, 408},         // page margin top, inches
    {17, 733, K::Double, 389, 408},         // page margin right, inches
    {17, 734, K::Double, 389, 408},         // page margin bottom, inches
    {17, 735, K::Double, 389, 408},         // custom page width, inches
    {17, 736, K::Double, 389, 408},         // custom page height, inches
    {17, 737, K::Bool, 389, 408},           // landscape
    {17, 738, K::UInt32, 389, 408},         // paper code
    {17, 739, K::Bool, 389, 408},           // page gridlines shown
    {17, 805, K::Bool, 406, 408},           // minimum-event-width flag
    {17, 806, K::UInt32, 407, 408},         // sort property id of the rows
    {17, 807, K::Bool, 407, 408},           // sort ascending

    // Record type 18
    {18, 141, K::Int16, 290, 408},          // dmOrientation
    {18, 142, K::Int16, 290, 408},          // dmPaperSize
    {18, 143, K::Int16, 290, 408},          // dmPaperLength
    {18, 144, K::Int16, 290, 408},          // dmPaperWidth
    {18, 145, K::Int16, 290, 408},          // dmScale
    {18, 146, K::Int16, 290, 408},          // dmCopies
    {18, 147, K::Int16, 290, 408},          // dmDefaultSource
    {18, 148, K::Int16, 290, 408},          // dmPrintQuality
    {18, 149, K::Int16, 290, 408},          // dmColor
    {18, 150, K::Int16, 290, 408},          // dmDuplex
    {18, 151, K::Int16, 290, 408},          // dmYResolution
    {18, 152, K::Int16, 290, 408},          // dmTTOption
    {18, 153, K::Int16, 290, 408},          // dmCollate
    {18, 154, K::Blob32, 290, 408},         // dmFormName, 32 raw bytes
    {18, 155, K::UInt16, 290, 408},         // dmLogPixels
    {18, 156, K::UInt32, 290, 408},         // dmBitsPerPel
    {18, 157, K::UInt32, 290, 408},         // dmPelsWidth
    {18, 158, K::UInt32, 290, 408},         // dmPelsHeight
    {18, 159, K::UInt32, 290, 408},         // dmDisplayFlags (dmNup)
    {18, 160, K::UInt32, 290, 408},         // dmDisplayFrequency
    {18, 161, K::UInt32, 290, 408},         // dmICMMethod
    {18, 162, K::UInt32, 290, 408},         // dmICMIntent
    {18, 163, K::UInt32, 290, 408},         // dmMediaType
    {18, 164, K::UInt32, 290, 408},         // dmDitherType
    {18, 165, K::Blob32, 290, 408},         // dmDeviceName, 32 raw bytes
    {18, 166, K::UInt16, 290, 408},         // dmSpecVersion
    {18, 167, K::UInt16, 290, 408},         // dmDriverVersion
    {18, 168, K::UInt32, 290, 408},         // dmFields

    // Record type 19
    {19, 1, K::Text, 297, 408},             // Search text for property 4, the event title ("Event"): written from ...
    {19, 2, K::Text, 297, 408},             // Search text for property 5 (place), as field 1.
    {19, 3, K::Text, 297, 408},             // Search text for property 6 (notes), as field 1.
    {19, 4, K::Text, 297, 408},             // Search text for property 7 (source), as field 1.
    {19, 5, K::Date, 297, 295},             // Empty version range: never stored and not read (the writer fills it from the ...
    {19, 6, K::Date, 297, 295},             // Empty version range, as field 5 (filled from the user end date).
    {19, 74, K::Int32, 297, 368},           // Retired: file id (categories) of the category searched for. A reader of files ...
    {19, 178, K::Text, 297, 408},           // Not set by the writer (stored as the empty text); not read.
    {19, 179, K::Text, 297, 408},           // Not set by the writer (stored as the empty text); not read.
    {19, 180, K::Text, 297, 408},           // Not set by the writer (stored as the empty text); not read.
    {19, 181, K::DateTime, 297, 408},       // The criterion's user start date (cEVENT::user_start_date, the whole fuzzy ...
    {19, 182, K::DateTime, 297, 408},       // The criterion's user end date (cEVENT::user_end_date); read back with ...
    {19, 183, K::Int32, 297, 408},          // Not set by the writer (stored as -1); not read.
    {19, 184, K::Text, 297, 408},           // The free search text, which the search compares with properties 4, 5, 6, 7 ...
    {19, 185, K::Int32, 297, 408},          // Search scope: 0 search all events ("Search all"), 1 search only the selected ...
    {19, 186, K::Int32, 297, 408},          // Match mode: 0 list the events that match ("Match"), 1 list the events that do ...
    {19, 188, K::Int32, 304, 408},          // The criterion's last option word (1 in a new criterion; while it is not 0 the ...
    {19, 610, K::Text, 369, 408},           // Search text for property 9 (category), as field 1; read from files of version ...

    // Record type 20
    {20, 189, K::Text, 305, 408},           // the attached document's path
    {20, 190, K::Text, 305, 408},           // the attachment's nickname
    {20, 191, K::Enum, 305, 408},           // the attachment's document type

    // Record type 21
    {21, 42, K::UInt16, 306, 338},          // Retired; the writer sets 0, and the field is not stored in files of the ...
    {21, 193, K::UInt32, 306, 408},         // The first colour.
    {21, 194, K::UInt32, 306, 408},         // The second colour.
    {21, 195, K::Enum, 306, 408},           // The gradient direction.
    {21, 196, K::Enum, 306, 408},           // The tile mode of the image.
    {21, 198, K::Text, 306, 325},           // Retired: the image path, as a plain file path. Files before 326 take the ...
    {21, 199, K::UInt32, 306, 325},         // Retired: the first location number of the image source. Files before 326 take ...
    {21, 200, K::UInt32, 306, 325},         // Retired: the second location number of the image source, read like field 199.
    {21, 217, K::Int32, 320, 408},          // The fill kind. Files before 320 read every fill with kind 0 (no fill).
    {21, 237, K::UInt8, 325, 408},          // The white level of the image. Files before 325 read 0.
    {21, 239, K::EmbedFile, 326, 326},      // Retired: the image file itself. Files of version 326 take the path of the ...
    {21, 243, K::Int32, 327, 408},          // File id of the fill's image in the embedded image pool: the position of its ...
    {21, 310, K::Bool, 340, 408},           // The bevel flag. Files before 340 read false.

    // Record type 22
    {22, 42, K::UInt16, 310, 338},          // retired; the writer sets 0
    {22, 206, K::Float, 310, 408},          // opacity of the shadow
    {22, 207, K::Int32, 310, 408},          // softness of the shadow's edge
    {22, 208, K::UInt32, 310, 408},         // colour of the shadow (32-bit RGB value)
    {22, 209, K::Int32, 310, 408},          // horizontal offset (negative: to the left)
    {22, 210, K::Int32, 310, 408},          // vertical offset (negative: upward)

    // Record type 23
    {23, 219, K::Enum, 322, 408},           // the chart's kind (CChartContainer::GetActive)
    {23, 220, K::Text, 322, 408},           // the chart's name
    {23, 586, K::Int32, 354, 408},          // the chart's unique id
    {23, 741, K::Double, 391, 408},         // the chart view's zoom factor (kept in memory as a float)
    {23, 742, K::Bool, 391, 408},           // whether the chart view fits the chart to its window

    // Record type 24
    {24, 221, K::Int32, 323, 408},          // File id (fills) of the legend's background fill ...
    {24, 222, K::Int32, 323, 408},          // File id (node types) of the legend's outline shape ...
    {24, 223, K::Int32, 323, 408},          // File id (shadows) of the legend's shadow (CDeviceNodeProperties::GetShadow).
    {24, 224, K::Int32, 323, 408},          // File id (pens) of the legend's outline pen ...
    {24, 225, K::Int32, 323, 408},          // File id (colours) of the legend's outline colour ...
    {24, 226, K::Bool, 323, 408},           // The legend is visible (BINDING_OBJ::IsVisible of the legend); read back with ...
    {24, 227, K::BindingObj, 323, 408},     // The legend's binding object (its rectangle in inches with its flags); read ...
    {24, 228, K::UInt32, 323, 408},         // Offset of the first legend item record (record type 25); 0 when the legend ...
    {24, 567, K::Int32, 346, 408},          // File id (fills) of the left cap's background (CGLegend::GetLeftCapBackground ...
    {24, 568, K::Int32, 346, 408},          // File id (fonts) of the left cap's font (CGLegend::SetLeftCapFont); this is ...
    {24, 569, K::Int32, 346, 408},          // File id (colours) of the left cap's font colour ...
    {24, 570, K::Bool, 346, 408},           // The left cap is visible (CGLegend::SetLeftCapVisibility).
    {24, 571, K::Int32, 346, 408},          // File id (fills) of the right cap's background ...
    {24, 572, K::Int32, 346, 408},          // File id (fonts) of the right cap's font (CGLegend::SetRightCapFont).
    {24, 573, K::Int32, 346, 408},          // File id (colours) of the right cap's font colour.
    {24, 574, K::Bool, 346, 408},           // The right cap is visible (CGLegend::SetRightCapVisiblity).

    // Record type 25
    {25, 229, K::Int32, 323, 408},          // File id (fonts) of the item's font (CGLegendItem::GetFont ...
    {25, 230, K::Int32, 323, 408},          // File id (colours) of the item's font colour (CGLegendItem::GetFontColor ...
    {25, 231, K::Bool, 323, 408},           // The item is visible (CGLegendItemProperties::GetVisibility ...
    {25, 232, K::Text, 323, 408},           // The item's text (CGLegendItem::GetText, CGLegendItem::SetText).
    {25, 233, K::BindingObj, 323, 408},     // The item's binding object; the reader takes only its rectangle (the item's ...
    {25, 234, K::UInt32, 323, 408},         // Offset of the first swatch record (record type 32) of the item; 0 when the ...

    // Record type 32
    {32, 235, K::Int32, 323, 408},          // File id (fills) of the swatch's fill.

    // Record type 33
    {33, 242, K::EmbedFile, 327, 408},      // the image file, stored under its full path as its name; no bytes for the ...

    // Record type 34
    {34, 244, K::Int32, 328, 408},          // index in the chart stack of the chart the slide shows; on reading, a slide ...
    {34, 245, K::Bool, 328, 408},           // whether the slide is shown in the presentation
    {34, 246, K::Int32, 328, 408},          // the slide's first number setting (new slides: 2)
    {34, 247, K::Int32, 328, 408},          // the slide's start mode: 3 starts the slide with every event of the chart ...
    {34, 577, K::Bool, 349, 408},           // the slide's first flag (new slides: false)
    {34, 607, K::Bool, 365, 408},           // the slide's second flag (new slides: true); files before 365 read true
    {34, 608, K::Int32, 366, 408},          // the slide's second number setting (new slides: 0); files before 366 read 0

    // Record type 35
    {35, 249, K::Double, 329, 391},         // Retired: the shape's width (cx of its CTSize<double> size, inches).
    {35, 250, K::Double, 329, 391},         // Retired: the shape's height (cy, inches).
    {35, 251, K::Double, 329, 391},         // Retired: the shape's third length (the floating-point argument of the ...
    {35, 252, K::Bool, 329, 391},           // Retired: the shape's first flag (first flag argument of the constructor).
    {35, 253, K::Bool, 329, 391},           // Retired: the shape's second flag.
    {35, 743, K::UInt32, 392, 408},         // The shape's standard shape number (CConnectorShape::STD_SHAPE, 1 to 12).

    // Record type 36
    {36, 259, K::Enum, 329, 408},           // The outline shape of the flag's head cell.
    {36, 260, K::Enum, 329, 408},           // The outline shape of the flag's body cell.
    {36, 261, K::Bool, 329, 408},           // The shape's first flag (first flag argument of the CFlagEventShape ...
    {36, 262, K::Bool, 329, 408},           // The shape's second flag.
    {36, 802, K::Bool, 403, 408},           // The shape's third flag; files below 403 get false. With the second flag it ...

    // Record type 37
    {37, 254, K::Int32, 329, 408},          // File id (pen styles): the pole's outer pen (GetOuterPenStyle).
    {37, 255, K::Int32, 329, 408},          // File id (pen styles): the pole's inner pen (GetInnerPenStyle).
    {37, 256, K::Int32, 329, 408},          // File id (colours): the outer pen's colour (GetOuterPenColor).
    {37, 257, K::Int32, 329, 408},          // File id (colours): the inner pen's colour (GetInnerPenColor).
    {37, 258, K::Int32, 329, 408},          // File id (connector end shapes): the pole's end shape (GetShape).

    // Record type 38
    {38, 263, K::Int32, 329, 408},          // File id (flag shapes): the flag event's shape (CFlagEventShape, set through ...
    {38, 264, K::Int32, 329, 408},          // File id (shadows): the flag event's shadow (CShadow, same mixin).
    {38, 265, K::Int32, 329, 370},          // Retired: the head caption as a file id into the unsigned-int pool of old ...
    {38, 266, K::Int32, 329, 370},          // Retired: the body caption, in the same way.
    {38, 267, K::UInt32, 329, 408},         // Chain head of the flag event's cell records (record type 39): the head cell ...
    {38, 268, K::UInt32, 329, 408},         // Offset of the flag event's pole record (record type 37).
    {38, 624, K::Text, 371, 408},           // The head caption (CGFlagEvent::GetHeadCaption: a list of caption parts) in ...
    {38, 625, K::Text, 371, 408},           // The body caption (CGFlagEvent::GetBodyCaption), in the same way.

    // Record type 39
    {39, 269, K::Int32, 329, 408},          // File id (fills): the box's fill (CDeviceNodePropertiesEx::GetFill).
    {39, 270, K::Int32, 329, 408},          // File id (colours): the box's outline colour ...
    {39, 271, K::Int32, 329, 408},          // File id (pen styles): the box's outline pen (GetFgStyle).
    {39, 272, K::Int32, 329, 408},          // File id (node types): the box's outline shape (GetNodeType, a NODE_TYPE).
    {39, 273, K::BindingObj, 329, 408},     // The box's binding object (rectangle, visibility, auto-arrange).
    {39, 274, K::Int32, 329, 408},          // File id (colours): the text colour (CDeviceTextProperties::GetColor).
    {39, 275, K::Int32, 329, 408},          // File id (fonts): the text font (CDeviceTextProperties::GetFont).
    {39, 276, K::BindingObj, 329, 408},     // The text's binding object.
    {39, 313, K::Enum, 341, 408},           // The text alignment (CDeviceTextProperties::GetAlignment, DIRECTION bits). The ...

    // Record type 40
    {40, 280, K::BindingObj, 336, 408},     // The chart's bounds (Chart::bounds), stored as a binding object built from ...
    {40, 281, K::BindingObj, 336, 408},     // The chart's outer margin rectangle (CTRect<double> member of CReportEngine ...
    {40, 282, K::Date, 336, 360},           // Retired: the requested start date. Files of 360 and below: the reader takes ...
    {40, 283, K::Date, 336, 360},           // Retired: the requested end date, read like field 282 into SetReqEndDate.
    {40, 284, K::Int32, 336, 408},          // File id (fills): the fill of the chart's background object (CGBackground, the ...
    {40, 285, K::Double, 336, 371},         // Retired; no reader uses it.
    {40, 286, K::Double, 336, 371},         // Retired; no reader uses it.
    {40, 287, K::Bool, 336, 408},           // IsUserStartDate: the start of the date range was set by the user; read with ...
    {40, 288, K::Bool, 336, 408},           // IsUserEndDate; read with SetUserEndDate.
    {40, 289, K::UInt32, 336, 408},         // Chain head of the chart's picture records (record type 14).
    {40, 290, K::UInt32, 336, 408},         // Chain head of the chart's text box records (record type 15); the writer ...
    {40, 291, K::UInt32, 336, 408},         // Chain head of the index-list records (record type 16) that name the chart's ...
    {40, 292, K::UInt32, 336, 408},         // Chain head of the index-list records (record type 16) that name the chart's ...
    {40, 293, K::UInt32, 336, 408},         // Offset of the chart's legend record (record type 24, a chain of one; its ...
    {40, 330, K::UInt32, 342, 408},         // Chain head of the chart's axis records (record type 43); read for files above ...
    {40, 343, K::UInt32, 344, 371},         // Retired; no reader uses it.
    {40, 345, K::UInt32, 345, 408},         // Chain head of the chart's theme records (record type 44); read for files ...
    {40, 575, K::Bool, 347, 408},           // GetBorder: the chart border is shown; read with ShowBorder (files below 347 ...
    {40, 601, K::DateTime, 361, 408},       // GetReqStartDate: the requested start of the date range; a reader of files ...
    {40, 602, K::DateTime, 361, 408},       // GetReqEndDate, read like field 601 (SetReqEndDate).
    {40, 684, K::Bool, 379, 408},           // GetAutomaticTimescaleBreaks: automatic timescale breaks are on. Not read ...
    {40, 685, K::Bool, 379, 408},           // GetRelativeTimescale; read with SetRelativeTimescale (second argument false). ...
    {40, 686, K::Bool, 379, 408},           // GetRelativeEvents; read with SetRelativeEvents. Files below 379: off.
    {40, 714, K::Bool, 381, 408},           // Chart::is_initialized: the chart has been laid out once; read with ...
    {40, 721, K::Text, 385, 408},           // The date-time format of the chart's event captions (CReportEngine format ...
    {40, 730, K::Bool, 388, 408},           // The 24-hour clock flag of the chart (the member that SetUse24Hour sets) ...
    {40, 731, K::Double, 389, 408},         // Page margin left (CChartPage::margins, inches).
    {40, 732, K::Double, 389, 408},         // Page margin top.
    {40, 733, K::Double, 389, 408},         // Page margin right.
    {40, 734, K::Double, 389, 408},         // Page margin bottom.
    {40, 735, K::Double, 389, 408},         // Custom page width (CChartPage::custom_size, cx, inches).
    {40, 736, K::Double, 389, 408},         // Custom page height (cy).
    {40, 737, K::Bool, 389, 408},           // CChartPage::landscape. Files below 389 hold no page fields (731-739): the ...
    {40, 738, K::UInt32, 389, 408},         // The paper's Windows paper-size code (the code of CChartPage::paper_def); the ...
    {40, 739, K::Bool, 389, 408},           // GetPageGridlines: the page grid is shown; read with ShowPageGridlines.
    {40, 805, K::Bool, 406, 408},           // The chart's minimum-event-width flag (CReportEngine member, set by default ...

    // Record type 41
    {41, 296, K::Int32, 338, 408},          // The event property that the column shows (the map key ...
    {41, 297, K::Text, 338, 408},           // The column's title.
    {41, 298, K::Int32, 338, 408},          // The column's position among the grid's columns ...
    {41, 299, K::Bool, 338, 408},           // The flag member that follows the position in CColumnMapColumn; carried as is.
    {41, 300, K::Float, 338, 408},          // The column's width share: when the column has no width of its own (field 301 ...
    {41, 301, K::Float, 338, 408},          // The column's width. Stored as a ratio: when the column map's reference width ...
    {41, 302, K::Bool, 338, 408},           // First column flag: the event grid sizes the column from its width share.
    {41, 303, K::Bool, 338, 408},           // Second column flag; carried as is.
    {41, 304, K::Bool, 338, 408},           // Third column flag: the column is visible (CColumnMapColumn::isVisible also ...
    {41, 305, K::Bool, 338, 408},           // Fourth column flag; carried as is.
    {41, 306, K::Bool, 338, 408},           // Fifth column flag; carried as is.
    {41, 606, K::Int32, 364, 408},          // The column's sort direction: 1 or 2 for the two directions ...
    {41, 750, K::Int32, 395, 408},          // The property id of the column that this column follows (CColumnMap::GetAfter ...

    // Record type 42
    {42, 308, K::Bool, 339, 359},           // Retired: the event is shown in the chart (the low bit of the set's useable ...
    {42, 576, K::Enum, 348, 408},           // CGraphicEvs::GetReportType: the chart kind of the set (0 bar, 1 chronology, 2 ...
    {42, 598, K::Enum, 360, 408},           // CGraphicEvs::GetUseable: whether the event is shown in that chart, stored as ...

    // Record type 43
    {43, 314, K::Int32, 342, 408},          // File id (shadows): the axis's shadow (CDeviceAxisProperties::GetShadow).
    {43, 315, K::Int32, 342, 408},          // File id (fonts): the font of the greater (major) labels (GetGreaterFont).
    {43, 316, K::Int32, 342, 408},          // File id (fonts): the font of the lesser (minor) labels (GetLesserFont).
    {43, 317, K::Int32, 342, 408},          // File id (colours): the colour of the greater labels (GetGreaterFontColor).
    {43, 318, K::Int32, 342, 408},          // File id (colours): the colour of the lesser labels (GetLesserFontColor).
    {43, 319, K::UInt32, 342, 408},         // The axis's zone word: the low 16 bits are the visible label zones ...
    {43, 320, K::UInt32, 342, 408},         // Border visibility bits (CDeviceAxisProperties::GetBorderVisibility, DIRECTION ...
    {43, 321, K::Int32, 342, 408},          // File id (colours): the colour of the major tics (CTicMarkProperties of ...
    {43, 322, K::Int32, 342, 408},          // File id (pen styles): the pen of the major tics.
    {43, 323, K::Double, 342, 408},         // The height of the major tics (CTicMarkProperties::GetHeight).
    {43, 324, K::Bool, 342, 408},           // The major tics are shown (CTicMarkProperties::GetVisibility).
    {43, 325, K::Int32, 342, 408},          // File id (colours): the colour of the minor tics (GetMinorTic).
    {43, 326, K::Int32, 342, 408},          // File id (pen styles): the pen of the minor tics.
    {43, 327, K::Double, 342, 408},         // The height of the minor tics.
    {43, 328, K::Bool, 342, 408},           // The minor tics are shown.
    {43, 329, K::BindingObj, 342, 408},     // The axis's binding object (its rectangle, visibility and auto-arrange flag).
    {43, 332, K::Int32, 342, 408},          // The start cap's shape (CAP_TYPE of GetMinCap).
    {43, 333, K::Int32, 342, 408},          // The start cap's drawing style (CAP_STYLE of GetMinCap).
    {43, 334, K::Int32, 342, 408},          // The end cap's shape (GetMaxCap).
    {43, 335, K::Int32, 342, 408},          // The end cap's drawing style (GetMaxCap).
    {43, 336, K::Int32, 342, 408},          // File id (fills): the fill of the axis band (the node properties whose fill ...
    {43, 337, K::Int32, 342, 408},          // File id (colours): the band's outline colour.
    {43, 338, K::Int32, 342, 408},          // File id (pen styles): the band's outline pen.
    {43, 339, K::Int32, 342, 408},          // File id (node types): the band's outline shape (NODE_TYPE).
    {43, 582, K::UInt32, 352, 408},         // Chain head of the axis's axis break records (record type 56); read for files ...
    {43, 585, K::UInt32, 352, 408},         // GetPrimaryUnitType (DATETIME_UNIT_TYPES); read for files above 351 ...
    {43, 587, K::UInt32, 355, 408},         // GetSecondaryUnitType (DATETIME_UNIT_TYPES).
    {43, 588, K::DateTime, 355, 366},       // Retired: the axis's start date (GetStartDate).
    {43, 589, K::Int64, 355, 408},          // GetUnitsPerTicSpan: primary units per tic span.
    {43, 590, K::Int32, 355, 408},          // GetMinorTicCount.
    {43, 591, K::UInt32, 355, 408},         // GetNumTics: the number of tics.
    {43, 592, K::DateTime, 356, 408},       // GetTrueEndUnit: the axis's end.
    {43, 609, K::DateTime, 367, 408},       // GetTrueStartUnit: the axis's start (replaces field 588).
    {43, 717, K::Bool, 384, 408},           // GetAutomaticTimescale. Files below 384: on.
    {43, 718, K::Double, 384, 408},         // GetLastAutomaticLength: the axis length of the last automatic layout. Files ...
    {43, 719, K::Int32, 384, 408},          // GetMinUnitResolution (DATETIME_UNIT_TYPES). Files below 384: 0.
    {43, 720, K::Int32, 384, 408},          // GetMaxUnitResolution (DATETIME_UNIT_TYPES). Files below 384: 0.
    {43, 798, K::Bool, 400, 408},           // The axis runs vertically (the orientation flag that makes the axis measure ...
    {43, 799, K::Bool, 400, 408},           // IsZoneFlagSet for flag 0x10000, the flag that IsSilentListener sets; the ...
    {43, 801, K::Bool, 402, 408},           // The axis's end labels change places (the end label is drawn at the axis's ...

    // Record type 44
    {44, 346, K::UInt32, 345, 408},         // Chain head of the theme colour records (type 55).
    {44, 347, K::UInt32, 345, 408},         // Chain head of the flag-event style records (type 45).
    {44, 348, K::UInt32, 345, 408},         // Chain head of the connector style records (type 46).
    {44, 349, K::UInt32, 345, 408},         // Chain head of the timescale style records (type 47).
    {44, 350, K::UInt32, 345, 408},         // Chain head of the text-box style records (type 48).
    {44, 351, K::UInt32, 345, 408},         // Chain head of the background style records (type 49).
    {44, 352, K::UInt32, 345, 408},         // Chain head of the bar-event style records (type 50).
    {44, 353, K::UInt32, 345, 408},         // Chain head of the footer style records (type 51).
    {44, 354, K::UInt32, 345, 408},         // Chain head of the picture style records (type 52).
    {44, 355, K::UInt32, 345, 408},         // Chain head of the legend style records (type 53).
    {44, 356, K::UInt32, 345, 408},         // Chain head of the title style records (type 54).
    {44, 696, K::UInt32, 380, 408},         // Chain head of the project task style records (type 1028).
    {44, 697, K::UInt32, 380, 408},         // Chain head of the project table style records (type 1029).
    {44, 770, K::UInt32, 398, 408},         // Chain head of the milestone style records (type 1030).
    {44, 771, K::UInt32, 398, 408},         // Chain head of the project milestone style records (type 1031).
    {44, 772, K::Int32, 399, 408},          // The theme's bottom-axis flag (a chart refreshing its theme sets it to 1 when ...

    // Record type 45
    {45, 358, K::Int32, 345, 408},          // Pooled shadow of the flag event.
    {45, 359, K::Int32, 345, 408},          // Pooled flag shape.
    {45, 360, K::Int32, 345, 408},          // Pooled fill of the head cell.
    {45, 361, K::Int32, 345, 408},          // Pooled outline colour of the head cell.
    {45, 362, K::Int32, 345, 408},          // Pooled outline pen of the head cell.
    {45, 363, K::Int32, 345, 408},          // Pooled node type (outline shape) of the head cell.
    {45, 364, K::Int32, 345, 408},          // Pooled fill of the body cell.
    {45, 365, K::Int32, 345, 408},          // Pooled outline colour of the body cell.
    {45, 366, K::Int32, 345, 408},          // Pooled outline pen of the body cell.
    {45, 367, K::Int32, 345, 408},          // Pooled node type of the body cell.
    {45, 368, K::Int32, 345, 408},          // Pooled font of the head cell's text.
    {45, 369, K::Int32, 345, 408},          // Pooled colour of the head cell's text.
    {45, 370, K::Int32, 345, 408},          // Pooled font of the body cell's text.
    {45, 371, K::Int32, 345, 408},          // Pooled colour of the body cell's text.
    {45, 372, K::Enum, 345, 408},           // Alignment of the head cell's text.
    {45, 373, K::Enum, 345, 408},           // Alignment of the body cell's text.
    {45, 374, K::Bool, 345, 408},           // Locked flag.
    {45, 375, K::Bool, 345, 408},           // Default flag.
    {45, 744, K::Int32, 393, 408},          // Pooled outer pen of the flag's connector.
    {45, 745, K::Int32, 393, 408},          // Pooled inner pen of the connector.
    {45, 746, K::Int32, 393, 408},          // Pooled outer pen colour of the connector.
    {45, 747, K::Int32, 393, 408},          // Pooled inner pen colour of the connector.
    {45, 748, K::Int32, 393, 408},          // Pooled connector end shape.

    // Record type 46
    {46, 376, K::Int32, 345, 408},          // Pooled outer pen.
    {46, 377, K::Int32, 345, 408},          // Pooled inner pen.
    {46, 378, K::Int32, 345, 408},          // Pooled outer pen colour.
    {46, 379, K::Int32, 345, 408},          // Pooled inner pen colour.
    {46, 380, K::Int32, 345, 408},          // Pooled connector end shape.
    {46, 381, K::Bool, 345, 408},           // Locked flag.
    {46, 382, K::Bool, 345, 408},           // Default flag.

    // Record type 47
    {47, 383, K::Int32, 345, 408},          // Pooled fill of the timescale body.
    {47, 384, K::Int32, 345, 408},          // Pooled outline colour of the body.
    {47, 385, K::Int32, 345, 408},          // Pooled outline pen of the body.
    {47, 386, K::Int32, 345, 408},          // Pooled node type of the body.
    {47, 387, K::Int32, 345, 408},          // Pooled shadow of the timescale.
    {47, 388, K::Int32, 345, 408},          // Pooled font of the major (greater) labels.
    {47, 389, K::Int32, 345, 408},          // Pooled font of the minor (lesser) labels.
    {47, 390, K::Int32, 345, 408},          // Pooled colour of the major labels.
    {47, 391, K::Int32, 345, 408},          // Pooled colour of the minor labels.
    {47, 392, K::Int32, 345, 408},          // Pooled colour of the major tic marks.
    {47, 393, K::Int32, 345, 408},          // Pooled pen of the major tic marks.
    {47, 394, K::Int32, 345, 408},          // Pooled colour of the minor tic marks.
    {47, 395, K::Int32, 345, 408},          // Pooled pen of the minor tic marks.
    {47, 396, K::UInt32, 345, 408},         // Border visibility of the timescale ...
    {47, 397, K::Double, 345, 408},         // Height of the major tic marks (CTicMarkProperties::GetHeight).
    {47, 398, K::Bool, 345, 408},           // Major tic marks visible (CTicMarkProperties::GetVisibility).
    {47, 399, K::Double, 345, 408},         // Height of the minor tic marks.
    {47, 400, K::Bool, 345, 408},           // Minor tic marks visible.
    {47, 401, K::Bool, 345, 408},           // Locked flag.
    {47, 402, K::Bool, 345, 408},           // Default flag.

    // Record type 48
    {48, 403, K::Int32, 345, 408},          // Pooled shadow of the text box.
    {48, 404, K::Int32, 345, 408},          // Pooled fill of the box.
    {48, 405, K::Int32, 345, 408},          // Pooled outline colour of the box.
    {48, 406, K::Int32, 345, 408},          // Pooled outline pen of the box.
    {48, 407, K::Int32, 345, 408},          // Pooled node type of the box.
    {48, 408, K::Int32, 345, 408},          // Pooled font of the text.
    {48, 409, K::Int32, 345, 408},          // Pooled colour of the text.
    {48, 410, K::Enum, 345, 408},           // Alignment of the text.
    {48, 411, K::Bool, 345, 408},           // Locked flag.
    {48, 412, K::Bool, 345, 408},           // Default flag.

    // Record type 49
    {49, 413, K::Int32, 345, 408},          // Pooled fill of the chart background.
    {49, 414, K::Bool, 345, 408},           // Locked flag.
    {49, 415, K::Bool, 345, 408},           // Default flag.

    // Record type 50
    {50, 512, K::Int32, 345, 408},          // Pooled shadow of the bar event.
    {50, 513, K::Int32, 345, 408},          // Pooled fill of the bar.
    {50, 514, K::Int32, 345, 408},          // Pooled outline colour of the bar.
    {50, 515, K::Int32, 345, 408},          // Pooled outline pen of the bar.
    {50, 516, K::Int32, 345, 408},          // Pooled node type of the bar.
    {50, 517, K::Int32, 345, 408},          // Pooled font of the label text.
    {50, 518, K::Int32, 345, 408},          // Pooled colour of the label text.
    {50, 519, K::Enum, 345, 408},           // Alignment of the label text.
    {50, 520, K::Bool, 345, 408},           // Locked flag.
    {50, 521, K::Bool, 345, 408},           // Default flag.

    // Record type 51
    {51, 522, K::Int32, 345, 408},          // Pooled shadow of the text box.
    {51, 523, K::Int32, 345, 408},          // Pooled fill of the box.
    {51, 524, K::Int32, 345, 408},          // Pooled outline colour of the box.
    {51, 525, K::Int32, 345, 408},          // Pooled outline pen of the box.
    {51, 526, K::Int32, 345, 408},          // Pooled node type of the box.
    {51, 527, K::Int32, 345, 408},          // Pooled font of the text.
    {51, 528, K::Int32, 345, 408},          // Pooled colour of the text.
    {51, 529, K::Enum, 345, 408},           // Alignment of the text.
    {51, 530, K::Bool, 345, 408},           // Locked flag.
    {51, 531, K::Bool, 345, 408},           // Default flag.

    // Record type 52
    {52, 532, K::Int32, 345, 408},          // Pooled outline colour of the picture frame.
    {52, 533, K::Int32, 345, 408},          // Pooled outline pen of the frame.
    {52, 534, K::Int32, 345, 408},          // Pooled node type of the frame.
    {52, 535, K::Int32, 345, 408},          // Pooled shadow of the picture.
    {52, 536, K::UInt8, 345, 408},          // White level of the picture's image fill, copied as is (the fill member that ...
    {52, 537, K::Bool, 345, 408},           // Bevel flag of the picture's fill (the fill member of field 310 of the fill ...
    {52, 538, K::Bool, 345, 408},           // Locked flag.
    {52, 539, K::Bool, 345, 408},           // Default flag.

    // Record type 53
    {53, 540, K::Int32, 345, 408},          // Pooled fill of the legend box.
    {53, 541, K::Int32, 345, 408},          // Pooled outline colour of the box.
    {53, 542, K::Int32, 345, 408},          // Pooled outline pen of the box.
    {53, 543, K::Int32, 345, 408},          // Pooled node type of the box.
    {53, 544, K::Int32, 345, 408},          // Pooled fill of the left cap's first swatch (its background); -1 when the left ...
    {53, 545, K::Int32, 345, 408},          // Pooled fill of the right cap's first swatch; -1 when the right cap is hidden ...
    {53, 546, K::Int32, 345, 408},          // Pooled font of the left cap's text.
    {53, 547, K::Int32, 345, 408},          // Pooled colour of the left cap's text.
    {53, 548, K::Int32, 345, 408},          // Pooled font of the right cap's text.
    {53, 549, K::Int32, 345, 408},          // Pooled colour of the right cap's text.
    {53, 550, K::Bool, 345, 408},           // Left cap visible (CGLegendItemProperties::GetVisibility).
    {53, 551, K::Bool, 345, 408},           // Right cap visible.
    {53, 552, K::Enum, 345, 408},           // Alignment of the left cap's text.
    {53, 553, K::Enum, 345, 408},           // Alignment of the right cap's text.
    {53, 554, K::Bool, 345, 408},           // Locked flag.
    {53, 555, K::Bool, 345, 408},           // Default flag.
    {53, 556, K::Int32, 345, 408},          // Pooled shadow of the legend box.

    // Record type 54
    {54, 557, K::Int32, 345, 408},          // Pooled shadow of the text box.
    {54, 558, K::Int32, 345, 408},          // Pooled fill of the box.
    {54, 559, K::Int32, 345, 408},          // Pooled outline colour of the box.
    {54, 560, K::Int32, 345, 408},          // Pooled outline pen of the box.
    {54, 561, K::Int32, 345, 408},          // Pooled node type of the box.
    {54, 562, K::Int32, 345, 408},          // Pooled font of the text.
    {54, 563, K::Int32, 345, 408},          // Pooled colour of the text.
    {54, 564, K::Enum, 345, 408},           // Alignment of the text.
    {54, 565, K::Bool, 345, 408},           // Locked flag.
    {54, 566, K::Bool, 345, 408},           // Default flag.

    // Record type 55
    {55, 357, K::UInt32, 345, 408},         // Current colour of the slot.
    {55, 593, K::UInt32, 358, 408},         // Colour of the slot as last read from or written to a theme file.

    // Record type 56
    {56, 583, K::DateTime, 352, 408},       // Start of the break span: its start tic value turned into a date-time in the ...
    {56, 584, K::DateTime, 352, 408},       // End of the break span, converted the same way from its end tic value.
    {56, 749, K::Double, 394, 408},         // Width of the break span (the width that Timescale::AddBreak takes), copied as ...

    // Record type 57
    {57, 612, K::Int32, 370, 408},          // The field's uid (CEventFieldDesc::Uid).
    {57, 613, K::Text, 370, 408},           // The field's name (CEventFieldDesc::Name).

    // Record type 64
    {64, 615, K::Int32, 370, 408},          // The field's uid (CEventFieldDesc::Uid, the uid stored in the event field ...
    {64, 616, K::Text, 370, 408},           // The field's value text.

    // Record type 65
    {65, 626, K::BindingObj, 372, 408},     // chart bounds
    {65, 627, K::BindingObj, 372, 408},     // outer-margin rectangle
    {65, 628, K::Int32, 372, 408},          // file id of the background fill (fill map)
    {65, 629, K::Bool, 372, 408},           // user fixed the timescale start date
    {65, 630, K::Bool, 372, 408},           // user fixed the timescale end date
    {65, 631, K::UInt32, 372, 408},         // head of the picture chain (record type 14)
    {65, 632, K::UInt32, 372, 408},         // head of the text-box chain (record type 15)
    {65, 633, K::UInt32, 372, 408},         // head of the title list (record type 16)
    {65, 634, K::UInt32, 372, 408},         // head of the footer list (record type 16)
    {65, 635, K::UInt32, 372, 408},         // head of the legend chain
    {65, 636, K::UInt32, 372, 408},         // head of the axis chain (record type 43)
    {65, 637, K::UInt32, 372, 408},         // head of the theme-style chain
    {65, 638, K::Bool, 372, 408},           // border shown
    {65, 639, K::DateTime, 372, 408},       // requested timescale start
    {65, 640, K::DateTime, 372, 408},       // requested timescale end
    {65, 642, K::UInt32, 372, 408},         // head of the column chain (record type 1026)
    {65, 662, K::Int32, 375, 408},          // table, first cell group: file id of the text colour (colour map)
    {65, 663, K::Int32, 375, 408},          // table, first cell group: file id of the text font (font map)
    {65, 664, K::Enum, 375, 408},           // table, first cell group: text alignment
    {65, 665, K::Int32, 375, 408},          // table, first cell group: file id of the fill (fill map)
    {65, 666, K::Int32, 375, 408},          // table, first cell group: file id of the frame colour (colour map)
    {65, 667, K::Int32, 375, 408},          // table, first cell group: file id of the frame pen (pen map)
    {65, 668, K::Int32, 375, 408},          // table, second cell group: file id of the text colour (colour map)
    {65, 669, K::Int32, 375, 408},          // table, second cell group: file id of the text font (font map)
    {65, 670, K::Enum, 375, 408},           // table, second cell group: text alignment
    {65, 671, K::Int32, 375, 408},          // table, second cell group: file id of the fill (fill map)
    {65, 672, K::Int32, 375, 408},          // table, second cell group: file id of the frame colour (colour map)
    {65, 673, K::Int32, 375, 408},          // table, second cell group: file id of the frame pen (pen map)
    {65, 674, K::Bool, 375, 408},           // gridlines shown
    {65, 675, K::Bool, 376, 408},           // today line shown
    {65, 676, K::Int32, 376, 408},          // file id of the today line fill (fill map)
    {65, 677, K::Int32, 376, 408},          // file id of the today line colour (colour map)
    {65, 678, K::Int32, 376, 408},          // file id of the today line pen (pen map)
    {65, 679, K::Bool, 377, 408},           // row numbers shown
    {65, 680, K::Bool, 378, 408},           // horizontal table lines shown
    {65, 687, K::Bool, 379, 408},           // automatic timescale breaks; not read (reading switches them off)
    {65, 688, K::Bool, 379, 408},           // relative timescale
    {65, 689, K::Bool, 379, 408},           // relative events
    {65, 714, K::Bool, 381, 408},           // chart initialised
    {65, 721, K::Text, 385, 408},           // date-time format of event labels
    {65, 728, K::Int32, 387, 408},          // sort property id; written, not read
    {65, 729, K::Int32, 387, 408},          // sort order; written, not read
    {65, 730, K::Bool, 388, 408},           // 24-hour display
    {65, 731, K::Double, 389, 408},         // page margin left, inches
    {65, 732, K::Double, 389, 408},         // page margin top, inches
    {65, 733, K::Double, 389, 408},         // page margin right, inches
    {65, 734, K::Double, 389, 408},         // page margin bottom, inches
    {65, 735, K::Double, 389, 408},         // custom page width, inches
    {65, 736, K::Double, 389, 408},         // custom page height, inches
    {65, 737, K::Bool, 389, 408},           // landscape
    {65, 738, K::UInt32, 389, 408},         // paper code
    {65, 739, K::Bool, 389, 408},           // page gridlines shown
    {65, 805, K::Bool, 406, 408},           // minimum-event-width flag

    // Record type 1026
    {1026, 643, K::UInt32, 372, 408},       // event property id shown in the column
    {1026, 644, K::Text, 372, 408},         // column title
    {1026, 645, K::Double, 372, 408},       // column width, inches
    {1026, 646, K::Int32, 372, 408},        // first integer setting of the column
    {1026, 647, K::Int32, 372, 408},        // second integer setting of the column
    {1026, 661, K::Bool, 374, 408},         // column flag (false for files of 372 and 373)

    // Record type 1027
    {1027, 648, K::Int32, 372, 408},        // file id of the bar fill (fill map)
    {1027, 649, K::Int32, 372, 408},        // file id of the bar colour (colour map)
    {1027, 650, K::Int32, 372, 408},        // file id of the bar pen (pen map)
    {1027, 651, K::Int32, 372, 408},        // file id of the bar node type (node-type map)
    {1027, 652, K::Int32, 372, 408},        // file id of the bar shadow (shadow map)
    {1027, 653, K::Int32, 372, 408},        // file id of the row text colour (colour map)
    {1027, 654, K::Int32, 372, 408},        // file id of the row text font (font map)
    {1027, 655, K::Enum, 372, 408},         // row text alignment
    {1027, 656, K::Int32, 372, 408},        // file id of the row cell fill (fill map)
    {1027, 657, K::Int32, 372, 408},        // file id of the row cell frame colour (colour map)
    {1027, 658, K::Int32, 372, 408},        // file id of the row cell frame pen (pen map)
    {1027, 726, K::BindingObj, 387, 408},   // bar bounding rectangle
    {1027, 727, K::Int32, 387, 408},        // vertical layout order of the event

    // Record type 1028
    {1028, 690, K::Int32, 380, 408},        // file id of the task node's fill (fill map)
    {1028, 691, K::Int32, 380, 408},        // file id of the task node's outline colour (colour map)
    {1028, 692, K::Int32, 380, 408},        // file id of the task node's outline pen (pen map)
    {1028, 693, K::Int32, 380, 408},        // file id of the task node's shape (node-type map)
    {1028, 694, K::Bool, 380, 408},         // the style is locked (CGBaseObjectStyle::IsLocked; read back with SetLock)
    {1028, 695, K::Bool, 380, 408},         // the style is a default style (IsDefault; read back with SetDefault)
    {1028, 803, K::Int32, 404, 408},        // file id of the task's shadow (shadow map); files before 404 give no shadow

    // Record type 1029
    {1029, 698, K::Int32, 380, 408},        // second node block: file id of the fill (fill map)
    {1029, 699, K::Int32, 380, 408},        // second node block: file id of the outline colour (colour map)
    {1029, 700, K::Int32, 380, 408},        // second node block: file id of the outline pen (pen map)
    {1029, 701, K::Int32, 380, 408},        // second node block: file id of the shape (node-type map)
    {1029, 702, K::Int32, 380, 408},        // first node block: file id of the fill (fill map)
    {1029, 703, K::Int32, 380, 408},        // first node block: file id of the outline colour (colour map)
    {1029, 704, K::Int32, 380, 408},        // first node block: file id of the outline pen (pen map)
    {1029, 705, K::Int32, 380, 408},        // first node block: file id of the shape (node-type map)
    {1029, 706, K::Int32, 380, 408},        // second text block: file id of the font (font map)
    {1029, 707, K::Int32, 380, 408},        // second text block: file id of the text colour (colour map)
    {1029, 708, K::Int32, 380, 408},        // first text block: file id of the font (font map)
    {1029, 709, K::Int32, 380, 408},        // first text block: file id of the text colour (colour map)
    {1029, 710, K::Enum, 380, 408},         // second text block: text alignment (DIRECTION bits)
    {1029, 711, K::Enum, 380, 408},         // first text block: text alignment
    {1029, 712, K::Bool, 380, 408},         // the style is locked
    {1029, 713, K::Bool, 380, 408},         // the style is a default style
    {1029, 752, K::Bool, 397, 408},         // the property set's flag; files before 397 give true

    // Record type 1030
    {1030, 753, K::Int32, 398, 408},        // file id of the milestone's shadow (shadow map)
    {1030, 754, K::Int32, 398, 408},        // file id of the milestone node's fill (fill map)
    {1030, 755, K::Int32, 398, 408},        // file id of the node's outline colour (colour map)
    {1030, 756, K::Int32, 398, 408},        // file id of the node's outline pen (pen map)
    {1030, 757, K::Int32, 398, 408},        // file id of the node's shape (node-type map)
    {1030, 758, K::Int32, 398, 408},        // file id of the caption font (font map)
    {1030, 759, K::Int32, 398, 408},        // file id of the caption text colour (colour map)
    {1030, 760, K::Enum, 398, 408},         // caption alignment; on reading cleaned with ...
    {1030, 761, K::Bool, 398, 408},         // the style is locked
    {1030, 762, K::Bool, 398, 408},         // the style is a default style

    // Record type 1031
    {1031, 763, K::Int32, 398, 408},        // file id of the milestone's shadow (shadow map); files before 404 give no ...
    {1031, 764, K::Int32, 398, 408},        // file id of the milestone node's fill (fill map)
    {1031, 765, K::Int32, 398, 408},        // file id of the node's outline colour (colour map)
    {1031, 766, K::Int32, 398, 408},        // file id of the node's outline pen (pen map)
    {1031, 767, K::Int32, 398, 408},        // file id of the node's shape (node-type map)
    {1031, 768, K::Bool, 398, 408},         // the style is locked
    {1031, 769, K::Bool, 398, 408},         // the style is a default style

    // Record type 1032
    {1032, 773, K::UInt32, 399, 408},       // index in the chart stack of the chart whose map holds the entry; on reading ...
    {1032, 774, K::Text, 399, 408},         // the category name (the map key)
    {1032, 775, K::UInt32, 399, 408},       // the fill's kind
    {1032, 776, K::UInt32, 399, 408},       // the fill's gradient direction
    {1032, 777, K::UInt32, 399, 408},       // the fill's first colour
    {1032, 778, K::UInt32, 399, 408},       // the fill's second colour

    // Record type 1033
    {1033, 714, K::Bool, 400, 408},         // the chart has been laid out once (Chart::is_initialized)
    {1033, 721, K::Text, 400, 408},         // the date-time format of the chart's event captions
    {1033, 730, K::Bool, 400, 408},         // the chart's 24-hour clock flag
    {1033, 731, K::Double, 400, 408},       // page margin left (inches)
    {1033, 732, K::Double, 400, 408},       // page margin top
    {1033, 733, K::Double, 400, 408},       // page margin right
    {1033, 734, K::Double, 400, 408},       // page margin bottom
    {1033, 735, K::Double, 400, 408},       // custom page width (inches)
    {1033, 736, K::Double, 400, 408},       // custom page height
    {1033, 737, K::Bool, 400, 408},         // landscape orientation of the page
    {1033, 738, K::UInt32, 400, 408},       // the paper's Windows paper-size code (looked up in the paper table)
    {1033, 739, K::Bool, 400, 408},         // the page grid is shown (ShowPageGridlines)
    {1033, 779, K::BindingObj, 400, 408},   // the chart's bounds (Chart::set_bounds)
    {1033, 780, K::BindingObj, 400, 408},   // a second rectangle of the chart; when all four of its values read back as 0 ...
    {1033, 781, K::Bool, 400, 408},         // the start of the timescale was fixed by the user ...
    {1033, 782, K::Bool, 400, 408},         // the end of the timescale was fixed by the user (CReportEngine::SetUserEndDate)
    {1033, 783, K::DateTime, 400, 408},     // the requested start of the timescale (CReportEngine::SetReqStartDate; the low ...
    {1033, 784, K::DateTime, 400, 408},     // the requested end of the timescale (CReportEngine::SetReqEndDate)
    {1033, 785, K::Int32, 400, 408},        // file id of the fill of the chart's background object (fill map)
    {1033, 786, K::Bool, 400, 408},         // the chart border is shown (CReportEngine::ShowBorder); reading then switches ...
    {1033, 787, K::Bool, 400, 408},         // relative timescale (CReportEngine::SetRelativeTimescale)
    {1033, 788, K::Bool, 400, 408},         // relative event dates (CReportEngine::SetRelativeEvents)
    {1033, 789, K::UInt32, 400, 408},       // chain head of the chart's picture records (type 14)
    {1033, 790, K::UInt32, 400, 408},       // chain head of the chart's text-box records (type 15)
    {1033, 791, K::UInt32, 400, 408},       // chain head of the index list that gives the title's position among the text ...
    {1033, 792, K::UInt32, 400, 408},       // chain head of the index list that gives the footer's position (type 16)
    {1033, 793, K::UInt32, 400, 408},       // chain head of the chart's legend records
    {1033, 794, K::UInt32, 400, 408},       // chain head of the chart's axis records (type 43)
    {1033, 795, K::UInt32, 400, 408},       // chain head of the chart's theme record (type 44)
    {1033, 797, K::BindingObj, 400, 408},   // the rectangle that the vertical chart's event layout works in
    {1033, 800, K::Double, 401, 408},       // a length setting of the vertical chart (0 in a new chart); files before 401 ...
    {1033, 804, K::UInt32, 405, 408},       // the event property by which the vertical chart orders its events (the ...
    {1033, 805, K::Bool, 406, 408},         // the chart's minimum-event-width flag; files before 406 keep the new chart's ...

    // Record type 1034
    {1034, 181, K::DateTime, 402, 408},     // the event's start date and time as the user gave them
    {1034, 182, K::DateTime, 402, 408},     // the event's end date and time as the user gave them
    {1034, 660, K::Text, 402, 408},         // the event's duration as text (CDateTimeDelta::Format with unit words)

    // Record type 1035
    {1035, 259, K::Enum, 402, 408},         // none (never stored)
    {1035, 260, K::Enum, 402, 408},         // none (never stored)
    {1035, 261, K::Bool, 402, 408},         // none (never stored)
    {1035, 262, K::Bool, 402, 408},         // none (never stored)
    {1035, 802, K::Bool, 402, 408},         // none (never stored)
};

}  // namespace

std::span<const FieldDef> RecordSchemaFields() { return kFields; }
