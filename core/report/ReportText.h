// The text of every line the window shows.
#pragma once

#include <string>
#include <vector>

#include "core/rates/IfRateRecord.h"
#include "core/table/IfTableSnapshot.h"

using ReportLines = std::vector<std::string>;

// Lines of an interface page: 21 field lines, then 7 figure lines.
constexpr size_t kFieldLineCount = 21;
constexpr size_t kFigureLineCount = 7;
constexpr size_t kInterfacePageLineCount = kFieldLineCount + kFigureLineCount;
constexpr size_t kAllPageBlockLineCount = 6;
constexpr size_t kSummaryLineCount = 5;

extern const char* const EmptyPageLine;

// "00:0C:29:A1:B2:C3"; empty when the row has no hardware address.
std::string FormatPhysAddr(const MIB_IFROW& row);

// The description up to its first zero byte, cut to dwDescrLen.
std::string DescrText(const MIB_IFROW& row);

// Lines 1-21 of an interface page: the row's fields as read.
ReportLines InterfaceFieldLines(const MIB_IFROW& row);

// Lines 22-28 of an interface page: separator and the position's figures.
ReportLines InterfaceFigureLines(const TIfRateRecord& record);

// All 28 lines of an interface page.
ReportLines InterfacePageLines(const MIB_IFROW& row, const TIfRateRecord& record);

// The 6-line block a row adds to the "All" page.
ReportLines AllPageLines(const MIB_IFROW& row, const TIfRateRecord& record);

// The closing 5 lines of the "All" page.
ReportLines SummaryLines(const TIfRateRecord& total);
