// The client of the Mission Scripts extension: starts vornak-lsp for mission script sources (.gsr)
// and hands it the extension's settings as its initialization options.
'use strict';

const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const settings = vscode.workspace.getConfiguration('missionScripts');
  const initializationOptions = {};
  for (const name of ['project', 'opcodes', 'ide']) {
    const value = settings.get(name);
    if (value) initializationOptions[name] = value;
  }
  const server = { command: settings.get('server.path') || 'vornak-lsp' };
  client = new LanguageClient('missionScripts', 'Mission Scripts', server, {
    documentSelector: [{ scheme: 'file', language: 'mission-script' }],
    initializationOptions,
  });
  context.subscriptions.push({ dispose: () => client && client.stop() });
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
