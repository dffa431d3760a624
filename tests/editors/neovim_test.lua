-- Run by neovim.sh in headless Neovim: checks the Vim files and the LSP client against vornak-lsp.
-- Every check prints a line; the first failure ends Neovim with a non-zero status.
local example = os.getenv('TEST_EXAMPLE')
local failures = 0

local function check(ok, what, detail)
  local shown = (not ok and detail) and (': ' .. detail) or ''
  io.stdout:write((ok and 'ok   ' or 'FAIL ') .. what .. shown .. '\n')
  if not ok then failures = failures + 1 end
  return ok
end

local function finish()
  io.stdout:write(failures == 0 and 'neovim: all checks passed\n' or 'neovim: checks failed\n')
  vim.cmd(failures == 0 and 'qall!' or 'cquit! 1')
end

local function run()
  -- The file type and the syntax file.
  -- editors/vim is on the runtime path from the start, as a user's set-up puts it there.
  vim.cmd('syntax on')
  vim.cmd('edit ' .. example .. '/scripts/missions/storm.gsr')
  local buf = vim.api.nvim_get_current_buf()
  check(vim.bo[buf].filetype == 'gsr', 'file type', vim.bo[buf].filetype)

  local function group_at(line, column)  -- 1-based, as the file shows them
    return vim.fn.synIDattr(vim.fn.synID(line, column, 1), 'name')
  end
  local function find(pattern)
    for number, text in ipairs(vim.api.nvim_buf_get_lines(buf, 0, -1, false)) do
      local column = text:find(pattern)
      if column then return number, column end
    end
  end
  for _, case in ipairs({
    { '^;', 'gsrComment' }, { 'NAME_PART', 'gsrInstruction' }, { '"storm"', 'gsrString' },
    { '^@sway', 'gsrLabel' }, { '%%pier', 'gsrObject' }, { '%-15%.5', 'gsrNumber' },
    { '%$tide_level', 'gsrGlobalVar' }, { '@calm ', 'gsrLabelRef' },
  }) do
    local line, column = find(case[1])
    check(line ~= nil and group_at(line, column) == case[2], 'syntax ' .. case[2],
          line and group_at(line, column) or 'pattern not found')
  end

  -- The language server, started as the set-up notes say for Neovim 0.7.
  local client_id = vim.lsp.start_client({
    name = 'vornak-lsp',
    cmd = { os.getenv('TEST_SERVER') },
    root_dir = example,
    init_options = { opcodes = 'data/opcodes.ini', ide = 'data/objects.ide' },
  })
  check(client_id ~= nil, 'server started')
  vim.lsp.buf_attach_client(buf, client_id)

  local error_line = find('SHOW_TXET')
  local got = vim.wait(20000, function() return #vim.diagnostic.get(buf) > 0 end, 50)
  local diagnostics = vim.diagnostic.get(buf)
  if check(got, 'diagnostic received') then
    local d = diagnostics[1]
    check(d.lnum == error_line - 1 and d.col == 2 and d.end_col == 11, 'diagnostic place',
          string.format('line %d, columns %d to %d', d.lnum, d.col, d.end_col))
    check(d.message == 'SHOW_TXET is not a valid instruction or label', 'diagnostic message',
          d.message)
    check(d.severity == vim.diagnostic.severity.ERROR, 'diagnostic severity')
  end

  -- Fix the word; the diagnostic goes away.
  vim.api.nvim_buf_set_text(buf, error_line - 1, 2, error_line - 1, 11, { 'SHOW_TEXT' })
  got = vim.wait(20000, function() return #vim.diagnostic.get(buf) == 0 end, 50)
  check(got, 'diagnostic cleared', vim.inspect(vim.diagnostic.get(buf)))

  local function request(method, line, column)  -- 1-based line, 0-based column
    local params = {
      textDocument = { uri = vim.uri_from_bufnr(buf) },
      position = { line = line - 1, character = column },
    }
    local answers = vim.lsp.buf_request_sync(buf, method, params, 10000) or {}
    local answer = answers[client_id]
    return answer and answer.result
  end

  local wait_line = find('WAIT_FRAMES')
  local hover = request('textDocument/hover', wait_line, 4)
  check(hover ~= nil and hover.contents.value:find('opcode `0001`', 1, true) ~= nil, 'hover',
        hover and hover.contents.value or 'no answer')

  local goto_line = find('GOTO @sway')
  local text = vim.api.nvim_buf_get_lines(buf, goto_line - 1, goto_line, false)[1]
  local definition = request('textDocument/definition', goto_line, (text:find('@sway')))
  local label_line = find('^@sway')
  check(definition ~= nil and #definition == 1 and definition[1].range.start.line == label_line - 1
        and vim.uri_to_fname(definition[1].uri) == vim.api.nvim_buf_get_name(buf),
        'definition', vim.inspect(definition))

  -- Go to definition as a person does it: the cursor on a label reference, then the command.
  vim.api.nvim_win_set_cursor(0, { goto_line, (text:find('@sway')) })
  vim.lsp.buf.definition()
  vim.wait(10000, function() return vim.api.nvim_win_get_cursor(0)[1] == label_line end, 50)
  check(vim.api.nvim_win_get_cursor(0)[1] == label_line, 'cursor at the label')

  vim.lsp.stop_client(client_id)
end

-- A Lua error is a failure too, and must end Neovim rather than leave it waiting.
local ok, message = xpcall(run, debug.traceback)
if not ok then check(false, 'test script', message) end
finish()
