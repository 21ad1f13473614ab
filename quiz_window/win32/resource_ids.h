#pragma once
// The ids of quiz.exe's resources, shared by quiz.rc and the code that loads them. Plain macros:
// the resource compiler reads only the preprocessor's language.

#define QUIZ_ICON_ID 1
