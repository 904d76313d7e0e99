/*
 * Defines the virtual destructor through which values are deleted by base pointer.
 */
#include "kvnlib/records/CFieldData.h"

CFieldData::~CFieldData() = default;
