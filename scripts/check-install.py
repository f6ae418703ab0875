#!/usr/bin/env python3
"""Installs the build twice into a temporary folder, as `make install` does and as a package
staging into DESTDIR does, and runs the installed program without a display.

A plain install registers the plugins in the installing user's settings file; a staged one must
not register anything (the paths it would name are not where the files end up) and must still
succeed. Either way the installed `torvane` runs a script on a SQLite database and saves its
result, from the installed libraries alone."""
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

build = sys.argv[1]
faults = []


def install(prefix, env):
    done = subprocess.run(["cmake", "--install", build, "--prefix", prefix], env=env,
                          capture_output=True, text=True)
    if done.returncode != 0:
        faults.append(f"cmake --install --prefix {prefix} (DESTDIR={env.get('DESTDIR', '')}) "
                      f"failed:\n{done.stdout}{done.stderr}")
    return done.returncode == 0


def settings_naming(config, text):
    for folder, _, names in os.walk(config):
        for name in names:
            with open(os.path.join(folder, name), errors="replace") as f:
                if text in f.read():
                    return True
    return False


def run_installed(program, parent, env):
    work = tempfile.mkdtemp(dir=parent)
    db = os.path.join(work, "t.db")
    with sqlite3.connect(db) as c:
        c.execute("create table t(n integer, s text)")
        c.execute("insert into t values (7, 'seven')")
    script = os.path.join(work, "q.sql")
    with open(script, "w") as f:
        f.write("select n, s from t\n")
    out = os.path.join(work, "out.csv")
    done = subprocess.run([program, "-C", f"Provider=MSDASQL;Driver=SQLite3;Database={db}",
                           "-i", script, "-o", out], env=env, cwd=work,
                          capture_output=True, text=True, timeout=120)
    if done.returncode != 0 or not os.path.exists(out):
        faults.append(f"{program} exited {done.returncode}:\n{done.stdout}{done.stderr}")
        return
    with open(out) as f:
        text = f.read()
    if "seven" not in text:
        faults.append(f"{out} lacks the row: {text!r}")


with tempfile.TemporaryDirectory() as tmp:
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DESTDIR")}
    config = os.path.join(tmp, "config")
    os.makedirs(config)
    env["HOME"] = tmp
    env["XDG_CONFIG_HOME"] = config

    prefix = os.path.join(tmp, "prefix")
    if install(prefix, env):
        plugin = os.path.join(prefix, "lib", "torvane", "libTamsel.so")
        if not settings_naming(config, plugin):
            faults.append(f"the plain install did not register {plugin}")
        run_installed(os.path.join(prefix, "bin", "torvane"), tmp, env)

    shutil.rmtree(config)
    os.makedirs(config)
    stage = os.path.join(tmp, "stage")
    staged_env = dict(env, DESTDIR=stage)
    if install("/usr/local", staged_env):
        if settings_naming(config, "libTamsel.so"):
            faults.append("the staged install registered the plugins")
        program = os.path.join(stage, "usr", "local", "bin", "torvane")
        if not os.path.exists(program):
            faults.append(f"the staged install has no {program}")
        else:
            run_installed(program, tmp, env)

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
