/*
 * Resets the rights of the query window's PostgreSQL role. The role must already exist; it is
 * first stripped of special attributes, memberships and table rights, then allowed to read three
 * schemas, and last granted to the login roles that may write the user log and are not members
 * yet. All of this happens in one transaction, so a failure does not leave the role half set up. A
 * second run on an unchanged database ends with the same rights.
 */
#include "server/QueryRole.h"

#include "AppError.h"

namespace server {

namespace {

const QString& role()
{
    // The name is put into statements as text, since PostgreSQL accepts no bound parameter in
    // place of an identifier. It goes through checkedIdentifier once, at first use.
    static const QString r = db::checkedIdentifier(QString::fromLatin1(kQueryRole));
    return r;
}

bool roleExists(db::Connection& c)
{
    return c.value(QStringLiteral("SELECT COUNT(*) FROM pg_roles WHERE rolname = :r"), {{QStringLiteral("r"), role()}}).toInt() > 0;
}

QString currentUser(db::Connection& c)
{
    return c.value(QStringLiteral("SELECT current_user")).toString();
}

} // namespace

void ensureQueryRole(db::Connection& c)
{
    if (c.engine() != db::Engine::PostgreSQL) return;
    const db::Params named{{QStringLiteral("r"), role()}};
    // Made by the schema (45), or by an administrator when the user may not create roles.
    if (!roleExists(c))
        throw AppError(1, QStringLiteral("ensureQueryRole"),
                       QStringLiteral("The role %1, as which the query window reads, is missing and user %2 may not create roles: "
                                      "run CREATE ROLE %1 NOLOGIN as a user who may, then inventory-admin init again.")
                           .arg(role(), currentUser(c)));
    try {
        // The attributes below are altered only when one of them is set, because ALTER ROLE needs
        // rights that an ordinary database owner may lack.
        db::Transaction t(c);
        // Only reading: no login, no right beyond its grants, no membership of a role that could
        // read the server's files or settings.
        if (db::toFlag(c.value(QStringLiteral("SELECT rolsuper OR rolcanlogin OR rolcreatedb OR rolcreaterole OR rolreplication "
                                              "OR rolbypassrls FROM pg_roles WHERE rolname = :r"),
                               named)))
            c.exec(QStringLiteral("ALTER ROLE %1 NOSUPERUSER NOLOGIN NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS").arg(role()));
        // quote_ident returns the name ready to stand in a statement: a role called Store-Admin
        // comes back in double quotes, and the REVOKE still parses.
        for (const db::Row& r : c.rows(QStringLiteral("SELECT quote_ident(g.rolname) AS name FROM pg_auth_members m "
                                                      "JOIN pg_roles g ON g.oid = m.roleid JOIN pg_roles q ON q.oid = m.member "
                                                      "WHERE q.rolname = :r"),
                                       named))
            c.exec(QStringLiteral("REVOKE %1 FROM %2").arg(r.text(QStringLiteral("name")), role()));
        // Revoking has to come before granting; in the other order this would take away the SELECT
        // given below.
        c.exec(QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA public, build_file, fixedasset, password FROM %1").arg(role()));
        c.exec(QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA public, build_file, fixedasset, password FROM %1").arg(role()));
        c.exec(QStringLiteral("REVOKE ALL ON SCHEMA password FROM %1").arg(role()));
        // SELECT on a table is of no use without USAGE on its schema, so the role needs both. The
        // password schema gets neither.
        c.exec(QStringLiteral("GRANT USAGE ON SCHEMA public, build_file, fixedasset TO %1").arg(role()));
        c.exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public, build_file, fixedasset TO %1").arg(role()));
        // The workstations: whoever logs in and writes the user log. A superuser may take any role.
        for (const db::Row& r : c.rows(QStringLiteral("SELECT quote_ident(w.rolname) AS name FROM pg_roles w, pg_roles q "
                                                      "WHERE q.rolname = :r AND w.oid <> q.oid AND w.rolcanlogin AND NOT w.rolsuper "
                                                      "AND has_table_privilege(w.oid, 'public.tbinvuserlog', 'INSERT') "
                                                      "AND NOT pg_has_role(w.oid, q.oid, 'MEMBER')"),
                                       named))
            c.exec(QStringLiteral("GRANT %1 TO %2").arg(role(), r.text(QStringLiteral("name"))));
        t.commit();
    } catch (const DbError& e) {
        // The transaction object is already gone when this handler runs. That matters because
        // currentUser sends a query, and PostgreSQL refuses queries inside a failed transaction.
        throw AppError(1, QStringLiteral("ensureQueryRole"),
                       QStringLiteral("The role %1, as which the query window reads, could not be set up by user %2 (%3): run "
                                      "inventory-admin init as the database's owner with the right to create roles.")
                           .arg(role(), currentUser(c), e.detail().simplified()));
    }
}

} // namespace server
