#pragma once

// The module's exported entry points, as the host looks them up by name.
//
//   Fun_OpenBarPerfCommission        opens the commission summary report
//   Fun_OpenBarCommissionPerfDetail  opens the commission detail report
//   ReferenceHost_OpenDialog         for the reference host only, not part of the host
//                                    interface: opens a settings dialog by name
//   ReferenceHost_OpenStatement      for the reference host only: the commission
//                                    statement of a sales manager, shown or as a PDF file
//
// Each takes the host's context record and a reserved argument that is never read,
// creates its report form embedded in the record's ParentControl, sized to it and
// shown, and returns it; the host owns the form and destroys it. No C++ exception
// leaves an export: when the form cannot be opened the module shows why in its
// error display and the export returns null.
//
// C linkage; the standard Windows calling convention on 32-bit Windows, the plain C
// convention elsewhere. Argument widths: with 4-byte pointers both arguments are 32
// bits wide, as the 32-bit host passes them. With 8-byte pointers the context
// pointer is pointer-wide (the record is the host's memory, it must be addressable)
// and the reserved argument stays 32 bits. The result is a pointer.

#include "shell/HostRecord.h"

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define COMMISSION_EXPORT_CALL __stdcall
#else
#define COMMISSION_EXPORT_CALL
#endif

#if defined(_WIN32)
#define COMMISSION_EXPORT __declspec(dllexport)
#else
#define COMMISSION_EXPORT __attribute__((visibility("default")))
#endif

using OpenReportExport = QWidget*(COMMISSION_EXPORT_CALL*)(PHostContext context,
                                                           std::uint32_t reserved);

// Opens the module's dialog of that name (deduction, ...) modally with the context
// record and returns when it has closed: 1 when it was shown, 0 when the module has no
// dialog of that name, -1 when opening it failed (the module showed why). The venue's
// host never calls it; commission-host --open does, for its users and for pictures.
using OpenDialogExport = int(COMMISSION_EXPORT_CALL*)(PHostContext context, const char* name);

// Shows the commission statement of the sales manager `staffId` for the last `days`
// business days up to the day before the business day modally, or, with a PDF file name
// (UTF-8), writes it into that file without a window; returns when done: 1 when it was
// shown or written, -1 when the database refused it or it failed (the module showed why).
using OpenStatementExport = int(COMMISSION_EXPORT_CALL*)(PHostContext context, int staffId,
                                                         int days, const char* pdfFile);

inline constexpr char summaryReportExportName[] = "Fun_OpenBarPerfCommission";
inline constexpr char detailReportExportName[] = "Fun_OpenBarCommissionPerfDetail";
inline constexpr char referenceHostDialogExportName[] = "ReferenceHost_OpenDialog";
inline constexpr char referenceHostStatementExportName[] = "ReferenceHost_OpenStatement";

// The module's file name, without the platform's suffix, as the host loads it.
inline constexpr char moduleFileBaseName[] = "D_QMX7_ZevivivAravezuza";
