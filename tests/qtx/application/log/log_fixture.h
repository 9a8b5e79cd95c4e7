/*
 * Gives log tests a known start and reads the visible rows back as text. The tests share one
 * model, so a pause, a hidden type or leftover lines would otherwise carry over; an overriding
 * SetUp must call this one.
 */
#pragma once

#include "qtx/application/log/log_model.h"
#include "support/printers.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

/// Starts with an empty log model that shows everything.
class TLogFixture : public testing::Test {
protected:
    void SetUp() override
    {
        TLogModel::SetPaused(false);
        for (const ELogMessType type : {eLogInfo, eLogWarning, eLogError})
            m_model.SetShown(type, true);
        m_model.Clear();
    }

    QStringList Lines() const
    {
        QStringList lines;
        for (int row = 0; row < m_model.GetVisibleCount(); ++row)
            lines << m_model.index(row, 0).data().toString();
        return lines;
    }

    TLogModel& m_model = GetLogModel();
};
