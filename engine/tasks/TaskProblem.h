#pragma once
#include "engine/tasks/TaskType.h"

#include <QString>

namespace picbasket {

// Why a stored task cannot be applied, in words for the user ("-5 x -5 is not a
// size", "\"abc\" is not a percentage"); empty when nothing is wrong with it.
//
// fncStoredTaskProblem judges the task alone: a value no option dialog gives
// (a Resize side outside 1 to 32767, an angle beyond a full turn, a blur amount
// outside 1 to 10, ...). The task-basket reader refuses such a file.
QString fncStoredTaskProblem(const typTask& task);

// As fncStoredTaskProblem, and what the image adds: a Resize by percent or a
// Rotate whose result would be larger than an image can be.
QString fncTaskProblemOn(const typTask& task, int imageWidth, int imageHeight);

} // namespace picbasket
