#pragma once
#include "tests/common/generated_store.h"  // GeneratedStore, GeneratedRecordStore
