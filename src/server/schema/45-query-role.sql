-- The role the query window's statements run as on PostgreSQL, so that the database itself keeps
-- them to reading: no login and no right of its own. Its reading rights and its grant to the
-- workstation roles are given by the program after every schema change (server::ensureQueryRole).
-- Roles belong to the server: a user who may not create them leaves it to an administrator, and
-- the program then says what to run. The semicolons of the block stand at line starts, as the
-- script runner ends a statement at a line that ends with one.
-- @postgresql
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'inventory_query') THEN
        CREATE ROLE inventory_query NOLOGIN
    ; END IF
    ; EXCEPTION WHEN duplicate_object OR unique_violation OR insufficient_privilege THEN NULL
    ; END
$$;
-- @end
