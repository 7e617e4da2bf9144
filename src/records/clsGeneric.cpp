/*
 * Reads a generic name with its classification in one query and keeps three texts for the getters.
 * They are emptied before the query, so a failed or unmatched load leaves none of the previous
 * drug's texts behind.
 */
#include "records/clsGeneric.h"

using namespace records;

bool clsGeneric::LoadGeneric(const QString& GenericID)
{
    return trapped(Failure::unknown(QStringLiteral("clsGeneric:LoadGeneric Method")), [&](Steps& line) {
        line(100);
        m_classification.clear();
        m_genericName.clear();
        m_genericId.clear();
        if (GenericID.trimmed().isEmpty()) return false;
        line(102);
        // The LEFT JOIN lets a generic without a classification row load all the same.
        const auto row = m_connection.get().row(
            QStringLiteral("SELECT C.GenericID, C.GenericName, D.ClassificationName FROM tbForGeneric C "
                           "LEFT JOIN tbforClassification D ON C.ClassificationID = D.ClassificationID WHERE C.GenericID = :id"),
            {{QStringLiteral("id"), GenericID}});
        if (!row) return false;
        line(104);
        m_genericId = row->text(QStringLiteral("GenericID"));
        m_genericName = row->text(QStringLiteral("GenericName"));
        m_classification = row->text(QStringLiteral("ClassificationName"));
        return true;
    });
}
