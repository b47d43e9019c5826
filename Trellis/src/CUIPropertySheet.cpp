/*
 * Gives CUIPropertySheet its defaulted destructor and reports m_ClassId as its class id.
 */
#include "CUIPropertySheet.h"

CUIPropertySheet::~CUIPropertySheet() = default;

uint32_t CUIPropertySheet::GetClassId() { return m_ClassId; }
