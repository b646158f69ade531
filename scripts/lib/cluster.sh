# Private PostgreSQL clusters for the tests and the demo: a data folder and a unix-socket
# directory of their own, port 5432 inside that directory, never a system service.
# Source this file; it defines cluster_start, cluster_stop, cluster_remove, cluster_psql and
# cluster_load_piecework.

PG_BIN=/usr/lib/postgresql/15/bin

# The server refuses to run as root, so root runs it as the postgres user.
_as_cluster_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# Whether the cluster's owner can reach a folder (root's private folders are out of its reach).
_owner_can_use() {
  [ "$(id -u)" -ne 0 ] || runuser -u postgres -- test -x "$1"
}

# cluster_start FOLDER [ADDRESS CLIENTS]: starts (creating it first when new) a cluster under
# FOLDER, or, when the cluster's owner cannot reach FOLDER or its socket path would be too long,
# in a private folder under /tmp that FOLDER/location points to. Sets CLUSTER_DIR and
# CLUSTER_SOCKET. With ADDRESS it also listens there and lets the CLIENTS network (a CIDR) in
# with a password.
cluster_start() {
  local wanted=$1 address=${2:-} clients=${3:-}
  mkdir -p "$wanted"
  local dir=$wanted
  if [ -f "$wanted/location" ]; then
    dir=$(cat "$wanted/location")
  elif ! _owner_can_use "$wanted" || [ ${#wanted} -gt 80 ]; then
    dir=$(mktemp -d /tmp/piecework-pg.XXXXXX)
    chmod 755 "$dir"
    echo "$dir" > "$wanted/location"
  fi
  mkdir -p "$dir/data" "$dir/socket"
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres:postgres "$dir/data" "$dir/socket"
  fi
  chmod 700 "$dir/data"
  CLUSTER_DIR=$dir
  CLUSTER_SOCKET=$dir/socket
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    _as_cluster_owner "$PG_BIN/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
    if [ -n "$clients" ]; then
      echo "host all all $clients scram-sha-256" >>"$dir/data/pg_hba.conf"
    fi
  fi
  _require_account_passwords "$dir/data"
  if ! _as_cluster_owner "$PG_BIN/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
    _as_cluster_owner "$PG_BIN/pg_ctl" -D "$dir/data" -w -t 60 -l "$dir/data/server.log" \
      -o "-c listen_addresses='$address' -c unix_socket_directories='$dir/socket' -p 5432 -c fsync=off" start >/dev/null
  fi
}

# The gate and the role accounts always give their password, even on the socket that trusts
# every other user of this machine: the server is what judges a role key. A running server
# (the demo's, made by an older script) reads the line at once.
PIECEWORK_ACCOUNTS=piecework_gate,piecework_accountant,piecework_foreman,piecework_warehouse,piecework_administrator,piecework_administrator2
_require_account_passwords() {
  local data=$1
  if ! _as_cluster_owner grep -q "$PIECEWORK_ACCOUNTS" "$data/pg_hba.conf"; then
    _as_cluster_owner sed -i "1i local all $PIECEWORK_ACCOUNTS scram-sha-256\nhost all $PIECEWORK_ACCOUNTS all scram-sha-256" "$data/pg_hba.conf"
    if _as_cluster_owner "$PG_BIN/pg_ctl" -D "$data" status >/dev/null 2>&1; then
      _as_cluster_owner "$PG_BIN/pg_ctl" -D "$data" reload >/dev/null
    fi
  fi
}

cluster_stop() {
  [ -n "${CLUSTER_DIR:-}" ] || return 0
  _as_cluster_owner "$PG_BIN/pg_ctl" -D "$CLUSTER_DIR/data" -w -m fast stop >/dev/null 2>&1 || true
}

# cluster_remove FOLDER: stops the cluster started under FOLDER and removes its files.
cluster_remove() {
  local wanted=$1
  CLUSTER_DIR=$wanted
  [ -f "$wanted/location" ] && CLUSTER_DIR=$(cat "$wanted/location")
  [ -d "$CLUSTER_DIR/data" ] && cluster_stop
  [ "$CLUSTER_DIR" = "$wanted" ] || rm -rf "$CLUSTER_DIR"
  rm -rf "$wanted"
}

# cluster_psql DATABASE [USER] [psql arguments…]
cluster_psql() {
  local db=$1 user=${2:-postgres}
  shift 2 || shift $#
  psql -X -q -v ON_ERROR_STOP=1 -h "$CLUSTER_SOCKET" -p 5432 -U "$user" -d "$db" "$@"
}

# cluster_load_piecework DATABASE ROOT CLI: the program's role, a database owned by it, the ERP
# stand-in and the program's schema, set up by the built piecework-cli as a plant's would be,
# and the role keys of the README given to the role accounts. The owner may make the accounts.
cluster_load_piecework() {
  local db=$1 root=$2 cli=$3
  cluster_psql postgres postgres -c "do \$\$ begin
      if not exists (select 1 from pg_roles where rolname = 'sys') then
        create role sys login createdb createrole password 'vomalux';
      else
        alter role sys createrole;
      end if; end \$\$;"
  if [ -z "$(cluster_psql postgres postgres -tA -c "select 1 from pg_database where datname = '$db'")" ]; then
    cluster_psql postgres postgres -c "create database $db owner sys"
  fi
  cluster_psql "$db" sys -f "$root/db/erp_stub.sql"
  "$cli" schema apply --database "$db" --server "$CLUSTER_SOCKET" >/dev/null
  local pair
  for pair in accountant:kovrin foreman:dravelo warehouse:vimro administrator:6184 administrator2:61370425; do
    printf '%s\n' "${pair#*:}" | "$cli" role set-key --database "$db" --server "$CLUSTER_SOCKET" --role "${pair%%:*}" >/dev/null
  done
}
